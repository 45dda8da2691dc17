#pragma once

#include "help/helpbrowser.h"

#include <QWidget>

#include <memory>

class QTextBrowser;
class Session;
namespace help {
class HelpView;
class ImageButton;
}

// The help viewer: a fixed-size tool window with back, forward and home pictures above the
// HTML view wbHelp, opened on the help's start page. Its page history is the view's own.
class FrmHelp final : public QWidget {
    Q_OBJECT

public:
    // The browser operations go to wbHelp, or to `browser` when one is given.
    explicit FrmHelp(Session& session, std::unique_ptr<help::HelpBrowser> browser = nullptr);
    ~FrmHelp() override;

    // The load step: opens the start page.
    void load();

    // The application directory followed by the start page's relative part.
    QString startPage() const;

    help::ImageButton& imgBack() const { return *m_imgBack; }
    help::ImageButton& imgForward() const { return *m_imgForward; }
    help::ImageButton& imgHome() const { return *m_imgHome; }
    QTextBrowser& wbHelp() const;

    void imgBack_Click();
    void imgForward_Click();
    void imgHome_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    help::ImageButton* createImage(double leftTwips, const QString& picture, const QString& toolTip);

    Session& m_session;
    help::ImageButton* m_imgBack = nullptr;
    help::ImageButton* m_imgForward = nullptr;
    help::ImageButton* m_imgHome = nullptr;
    help::HelpView* m_wbHelp = nullptr;
    std::unique_ptr<help::HelpBrowser> m_substitute;
    help::HelpBrowser* m_browser = nullptr;
};
