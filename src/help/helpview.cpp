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
    if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
        const QString file = name.toLocalFile();
        if (!QFileInfo(file).isFile()) {
            const bool isStartPage = name.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_startPage;
            return missingPageNote(QDir::toNativeSeparators(file), isStartPage);
        }
    }
    return QTextBrowser::loadResource(type, name);
}

} // namespace help
