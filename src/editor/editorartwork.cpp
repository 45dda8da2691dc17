#include "editor/editorartwork.h"

#include "toolkit/artworkscale.h"

namespace editor {

namespace {

EditorArtwork makeArtwork(double scale)
{
    EditorArtwork artwork;
    artwork.windowIcon.addFile(QStringLiteral(":/editor/images/editor16.png"), QSize(16, 16));
    artwork.windowIcon.addFile(QStringLiteral(":/editor/images/editor32.png"), QSize(32, 32));
    // The hot spot is in the cursor's own pixels of 96 dpi: the tip, (0, 0), at every scale.
    artwork.redArrow = QCursor(toolkit::artworkPixmap(QStringLiteral(":/editor/images/redarrow.png"), scale), 0, 0);
    artwork.upArrow = toolkit::artworkImage(QStringLiteral(":/editor/images/up.png"), scale);
    artwork.downArrow = toolkit::artworkImage(QStringLiteral(":/editor/images/down.png"), scale);
    artwork.cancelButton = toolkit::artworkPixmap(QStringLiteral(":/editor/images/button_cancel.png"), scale);
    artwork.applyButton = toolkit::artworkPixmap(QStringLiteral(":/editor/images/button_apply.png"), scale);
    artwork.okButton = toolkit::artworkPixmap(QStringLiteral(":/editor/images/button_ok.png"), scale);
    return artwork;
}

} // namespace

const EditorArtwork& editorArtwork(double screenScale)
{
    return toolkit::artworkForScale(screenScale, makeArtwork);
}

} // namespace editor
