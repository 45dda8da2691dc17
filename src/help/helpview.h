#pragma once

#include "help/helpbrowser.h"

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

    QVariant picture(const QByteArray& bytes);

    QUrl m_startPage;
    QString m_helpFolder;
    qint64 m_picturePixels = 0; // decoded for the page shown
    qint64 m_styleSheetAllowance = 0; // bytes of style sheet files the page read last may load
    // The oldest entries of the forward history, which a navigation cut off. The browser drops
    // its forward history only on a page other than the one shown and other than the next one.
    qsizetype m_cutForward = 0;
};

// The most a help file (a page, a picture, a style sheet) may hold, the largest picture, and
// the most pixels of pictures one page may have decoded (64 MB at 4 bytes a pixel).
inline constexpr std::size_t kMaxHelpFileBytes = 1024 * 1024;
inline constexpr int kMaxHelpPictureSide = 2048;
inline constexpr qint64 kMaxHelpPagePixels = qint64 { 16 } * 1024 * 1024;

} // namespace help
