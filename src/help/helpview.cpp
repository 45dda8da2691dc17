#include "help/helpview.h"

#include "help/linkpolicy.h"
#include "help/missingpage.h"
#include "help/pageshape.h"
#include "platform/openfile.h"
#include "toolkit/nativepath.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace help {
namespace {

// A valid but empty answer: with none at all the document would open the file itself.
QVariant nothing()
{
    return QVariant(QByteArray());
}

} // namespace

QVariant HelpView::picture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxHelpPictureSide || size.height() > kMaxHelpPictureSide)
        return nothing();
    const qint64 pixels = qint64 { size.width() } * size.height();
    if (m_picturePixels + pixels > kMaxHelpPagePixels)
        return nothing();
    m_picturePixels += pixels;
    const QImage image = reader.read();
    return image.isNull() ? nothing() : QVariant(image);
}

HelpView::HelpView(const QString& startPage, QWidget* parent)
    : QTextBrowser(parent)
    , m_startPage(QUrl::fromLocalFile(QDir::fromNativeSeparators(startPage)))
    , m_helpFolder(QFileInfo(QDir::fromNativeSeparators(startPage)).absolutePath())
{
    // Links come to followLink; the browser itself opens none of them.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpView::followLink);
    // The browser adds and takes entries only at the top of the forward history, or drops it.
    connect(this, &QTextBrowser::historyChanged, this,
        [this] { m_cutForward = std::min(m_cutForward, qsizetype(forwardHistoryCount())); });
}

void HelpView::Navigate(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
    // setSource() does not read the page it already shows again; a navigation always does.
    if (url == source())
        reload();
    else
        setSource(url);
    // A new entry of the history: nothing lies ahead of it.
    m_cutForward = forwardHistoryCount();
}

void HelpView::forward()
{
    // Steps back put entries on top of the cut ones; only those are ahead.
    if (forwardHistoryCount() > m_cutForward)
        QTextBrowser::forward();
}

void HelpView::GoBack()
{
    backward();
}

void HelpView::GoForward()
{
    forward();
}

void HelpView::followLink(const QUrl& link)
{
    const QUrl target = source().resolved(link);
    const QString address = target.toDisplayString();
    switch (linkAction(target, m_helpFolder)) {
    case LinkAction::ShowInView:
        setSource(target);
        return;
    case LinkAction::OpenOutside:
        emit statusChanged(QDesktopServices::openUrl(target)
                ? QStringLiteral("Открыто во внешней программе:\n%1").arg(address)
                : QStringLiteral("Не удалось открыть:\n%1").arg(address));
        return;
    case LinkAction::Refuse:
        emit statusChanged(QStringLiteral("Справка не открывает эту ссылку:\n%1").arg(address));
        return;
    }
}

void HelpView::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    emit statusChanged(QString());
    m_picturePixels = 0;
    // Every page of the help is HTML, whatever its name ends with.
    QTextBrowser::doSetSource(name, type == QTextDocument::UnknownResource ? QTextDocument::HtmlResource : type);
}

QVariant HelpView::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.isLocalFile() && url.host().isEmpty())
        return loadLocal(type, url);
    if (type == QTextDocument::HtmlResource)
        return refusedPageNote(url.toDisplayString(), PageRefusal::OutsideHelp);
    return nothing();
}

QVariant HelpView::loadLocal(int type, const QUrl& url)
{
    const bool isPage = type == QTextDocument::HtmlResource;
    const QString path = url.toLocalFile();
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto refuse = [&](PageRefusal why) { return isPage ? QVariant(refusedPageNote(shownPath, why)) : nothing(); };

    // Inside the folder by name, and where its links lead as well.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!isInsideFolder(path, m_helpFolder)
        || (!canonical.isEmpty() && !isInsideFolder(canonical, QFileInfo(m_helpFolder).canonicalFilePath())))
        return refuse(PageRefusal::OutsideHelp);

    const platform::FileContent file = platform::readWholeFile(toolkit::nativePath(path), kMaxHelpFileBytes);
    if (file.error == platform::FileError::TooLarge)
        return refuse(PageRefusal::TooLarge);
    if (file.error != platform::FileError::None) {
        // Missing, unreadable, or no file to read (a folder, pipe, device or a kernel's file).
        if (!isPage)
            return nothing();
        return missingPageNote(shownPath, url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_startPage);
    }

    QByteArray bytes(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    if (type == QTextDocument::ImageResource)
        return picture(bytes);
    if (type == QTextDocument::StyleSheetResource) {
        // Matched against every element of the page: only as much as the page leaves room for.
        if (bytes.size() > m_styleSheetAllowance)
            return nothing();
        m_styleSheetAllowance -= bytes.size();
    }
    if (isPage) {
        const PageShape shape = measurePage(bytes);
        switch (judgePage(shape)) {
        case PageFit::Fits:
            break;
        case PageFit::TooDeep:
            return refuse(PageRefusal::TooDeep);
        case PageFit::TooComplex:
            return refuse(PageRefusal::TooComplex);
        }
        m_styleSheetAllowance = styleSheetAllowance(shape);
    }
    return bytes;
}

} // namespace help
