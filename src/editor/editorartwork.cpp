#include "editor/editorartwork.h"

#include "toolkit/applicationonce.h"

namespace editor {

namespace {

EditorArtwork makeArtwork()
{
    EditorArtwork artwork;
    artwork.windowIcon.addFile(QStringLiteral(":/editor/images/editor16.png"), QSize(16, 16));
    artwork.windowIcon.addFile(QStringLiteral(":/editor/images/editor32.png"), QSize(32, 32));
    artwork.redArrow = QCursor(QPixmap(QStringLiteral(":/editor/images/redarrow.png")), 0, 0);
    artwork.upArrow = QImage(QStringLiteral(":/editor/images/up.png"));
    artwork.downArrow = QImage(QStringLiteral(":/editor/images/down.png"));
    artwork.cancelButton = QPixmap(QStringLiteral(":/editor/images/button_cancel.png"));
    artwork.applyButton = QPixmap(QStringLiteral(":/editor/images/button_apply.png"));
    artwork.okButton = QPixmap(QStringLiteral(":/editor/images/button_ok.png"));
    return artwork;
}

} // namespace

const EditorArtwork& editorArtwork()
{
    return toolkit::madeOncePerApplication(makeArtwork);
}

} // namespace editor
