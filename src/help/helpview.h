#pragma once

#include "help/helpbrowser.h"

#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

namespace help {

// The HTML view of the help window. It shows only the help's own pages: files inside the
// folder of the start page, each a regular file of bounded size whose markup the text engine
// can lay out at once; anything else is replaced by a short note, so the view always shows
// something readable and never waits on a file. Links to http, https and mailto go to the
// user's own programs; every other link opens nothing and is only reported.
class HelpView final : public QTextBrowser, public HelpBrowser {
    Q_OBJECT

public:
    // The help's folder is the folder of startPage, whose absence means that the help is not
    // installed.
    explicit HelpView(const QString& startPage, QWidget* parent = nullptr);

    void Navigate(const QString& path) override;
    void GoBack() override;
    void GoForward() override;
    // Steps forward only over pages that no navigation has since cut from the history.
    void forward() override;

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // What became of the last link followed; empty once a page is shown.
    void statusChanged(const QString& text);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void followLink(const QUrl& link);
    QVariant loadLocal(int type, const QUrl& url);

    QVariant picture(const QString& path, const QByteArray& bytes);

    QUrl m_startPage;
    QString m_helpFolder;
    // For the page shown: its pictures by file (null where refused) and the bytes they take
    // decoded, its style sheets by address, and the bytes of style sheets it may still load.
    QHash<QString, QImage> m_pictures;
    qint64 m_pictureBytes = 0;
    QHash<QUrl, QVariant> m_styleSheets;
    qint64 m_styleSheetAllowance = 0;
    // The oldest entries of the forward history, which a navigation cut off. The browser drops
    // its forward history only on a page other than the one shown and other than the next one.
    qsizetype m_cutForward = 0;
};

// The most a help file (a page, a picture, a style sheet) may hold, the largest picture, and
// the most memory the pictures of one page may take decoded.
inline constexpr std::size_t kMaxHelpFileBytes = 1024 * 1024;
inline constexpr int kMaxHelpPictureSide = 2048;
inline constexpr qint64 kMaxHelpPagePictureBytes = qint64 { 64 } * 1024 * 1024;

} // namespace help
