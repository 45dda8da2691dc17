#include "help/helpview.h"

#include "help/missingpage.h"

#include <QDir>
#include <QFileInfo>

namespace help {

HelpView::HelpView(const QString& startPage, QWidget* parent)
    : QTextBrowser(parent)
    , m_startPage(QUrl::fromLocalFile(QDir::fromNativeSeparators(startPage)))
{
    setOpenLinks(true);
    setOpenExternalLinks(true);
}

void HelpView::Navigate(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
    // setSource() does not read the page it already shows again; a navigation always does.
    if (url == source())
        reload();
    else
        setSource(url);
}

void HelpView::GoBack()
{
    backward();
}

void HelpView::GoForward()
{
    forward();
}

QVariant HelpView::loadResource(int type, const QUrl& name)
{
    // Only regular files are read: a pipe or a device among the pages would block the viewer.
    if (name.isLocalFile() && !QFileInfo(name.toLocalFile()).isFile()) {
        // An empty but valid answer, or the document would open the file itself.
        if (type != QTextDocument::HtmlResource)
            return QVariant(QByteArray());
        const bool isStartPage = name.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_startPage;
        return missingPageNote(QDir::toNativeSeparators(name.toLocalFile()), isStartPage);
    }
    return QTextBrowser::loadResource(type, name);
}

} // namespace help
