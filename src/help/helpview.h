#pragma once

#include "help/helpbrowser.h"

#include <QTextBrowser>
#include <QUrl>

namespace help {

// The HTML view of the help window: local pages open inside it, addresses outside (http,
// https, mailto, ...) open in the user's own programs. A page that is not there is replaced
// by a short note, so the view always shows something readable.
class HelpView final : public QTextBrowser, public HelpBrowser {
    Q_OBJECT

public:
    // startPage is the path whose absence means that the help is not installed.
    explicit HelpView(const QString& startPage, QWidget* parent = nullptr);

    void Navigate(const QString& path) override;
    void GoBack() override;
    void GoForward() override;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl m_startPage;
};

} // namespace help
