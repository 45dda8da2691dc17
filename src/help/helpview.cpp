#include "help/helpview.h"

#include "help/documentshape.h"
#include "help/linkpolicy.h"
#include "help/missingpage.h"
#include "help/pageshape.h"
#include "platform/openfile.h"
#include "toolkit/boundedimage.h"
#include "toolkit/nativepath.h"
#include "toolkit/shownpath.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace help {
namespace {

// A valid answer for every resource the view does not give: with none, or with a picture
// that does not decode, the text engine would load the name itself, from wherever it points.
// A picture is answered by a transparent pixel, the rest by no bytes.
QVariant nothing(int type)
{
    if (type == QTextDocument::ImageResource) {
        static const QImage pixel = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return pixel;
    }
    return QVariant(QByteArray());
}

// A document the page is parsed into to be measured: the style sheets it asks for come from
// the view, as they will for the page shown, pictures from nowhere (parsing asks for none).
class ParseProbe final : public QTextDocument {
public:
    explicit ParseProbe(HelpView& view)
        : m_view(view)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        return type == QTextDocument::StyleSheetResource ? m_view.loadResource(type, name) : nothing(type);
    }

private:
    HelpView& m_view;
};

} // namespace

QVariant HelpView::picture(const QString& path, const QByteArray& bytes)
{
    // The page's entry for the file, null until decoded: name?1 and name?2 are one file.
    QImage& image = m_pictures[path];
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxHelpPictureSide || size.height() > kMaxHelpPictureSide)
        return nothing(QTextDocument::ImageResource);
    const qint64 left = kMaxHelpPagePictureBytes - m_pictureBytes;
    const qint64 mostBytes = std::min(left, toolkit::decodedBytes({ kMaxHelpPictureSide, kMaxHelpPictureSide }, QImage::Format_ARGB32));
    if (toolkit::decodedBytes(size, reader.imageFormat()) > mostBytes)
        return nothing(QTextDocument::ImageResource);
    // The header may understate the picture: what is decoded is bounded, and counted, too.
    const QImage decoded = toolkit::readBoundedImage(reader, mostBytes);
    if (decoded.isNull() || decoded.sizeInBytes() > mostBytes)
        return nothing(QTextDocument::ImageResource);
    m_pictureBytes += decoded.sizeInBytes();
    image = decoded;
    return image;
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
    return nothing(type);
}

QVariant HelpView::loadLocal(int type, const QUrl& url)
{
    const bool isPage = type == QTextDocument::HtmlResource;
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString shownPath = toolkit::shownInMessage(QDir::toNativeSeparators(path));
    const auto refuse = [&](PageRefusal why) { return isPage ? QVariant(refusedPageNote(shownPath, why)) : nothing(type); };

    if (isPage) {
        // What a page asks for is its own: the next page has its own share.
        m_pictureBytes = 0;
        m_pictures.clear();
        m_styleSheets.clear();
        m_styleSheetAllowance = 0;
    }
    if (type == QTextDocument::StyleSheetResource) {
        // Each sheet once, and no more of them than a page may have: the engine matches every
        // element against every sheet, each sheet against those before it.
        if (const auto given = m_styleSheets.constFind(url); given != m_styleSheets.cend())
            return *given;
        if (m_styleSheets.size() >= kMaxStyleSheets)
            return nothing(type);
        m_styleSheets.insert(url, nothing(type)); // refused until read
    }

    if (type == QTextDocument::ImageResource) {
        // A picture the page had is neither read nor decoded again, whatever its query.
        if (const auto decoded = m_pictures.constFind(path); decoded != m_pictures.cend())
            return decoded->isNull() ? nothing(type) : QVariant(*decoded);
        m_pictures.insert(path, QImage()); // refused until decoded
    }
    if (!isInsideFolder(path, m_helpFolder))
        return refuse(PageRefusal::OutsideHelp);
    // Opened beneath the folder, so that no link on the way leads out of it, whenever it is made.
    const platform::FileContent file = platform::readFileBeneath(
        toolkit::nativePath(m_helpFolder), toolkit::nativePath(QDir(m_helpFolder).relativeFilePath(path)), kMaxHelpFileBytes);
    if (file.error == platform::FileError::TooLarge)
        return refuse(PageRefusal::TooLarge);
    if (file.outside)
        return refuse(PageRefusal::OutsideHelp);
    if (file.error != platform::FileError::None) {
        // Missing, unreadable, or no file to read (a folder, pipe, device or a kernel's file).
        if (!isPage)
            return nothing(type);
        return missingPageNote(shownPath, url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_startPage);
    }

    const QByteArray bytes(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    if (type == QTextDocument::ImageResource)
        return picture(path, bytes);
    if (type == QTextDocument::StyleSheetResource) {
        // Matched against every element of the page: only as much as the page leaves room for.
        const bool fits = bytes.size() <= m_styleSheetAllowance;
        const QVariant sheet = fits ? QVariant(bytes) : nothing(type);
        if (fits)
            m_styleSheetAllowance -= bytes.size();
        m_styleSheets.insert(url, sheet);
        return sheet;
    }
    if (!isPage)
        return bytes;

    // The text the engine is given is the text measured: decoded here, once.
    const QString page = decodePage(bytes);
    const PageShape shape = measurePage(page);
    if (const PageFit fit = judgePage(shape); fit != PageFit::Fits)
        return refuse(fit == PageFit::TooDeep ? PageRefusal::TooDeep : PageRefusal::TooComplex);
    m_styleSheetAllowance = styleSheetAllowance(shape);
    // What the markup cost to parse is bounded now; what the document costs to lay out is
    // read from the document the engine makes of it, before any layout.
    ParseProbe probe(*this);
    probe.setBaseUrl(url);
    probe.setHtml(page);
    if (const PageFit fit = judgeDocument(measureDocument(probe)); fit != PageFit::Fits)
        return refuse(fit == PageFit::TooDeep ? PageRefusal::TooDeep : PageRefusal::TooComplex);
    return page;
}

} // namespace help
