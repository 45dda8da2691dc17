#pragma once

#include "platform/nativewindows.h"

#include <QImage>
#include <QWidget>

class QScreen;
class QTimer;
class Session;
namespace toolkit {
class PictureBox;
}

// The clock window: borderless, without a taskbar button, docked into the taskbar clock over
// the backdrop it captured there, with the face picScr and its one-second timer tmrTime.
class FrmMain final : public QWidget {
    Q_OBJECT

public:
    explicit FrmMain(Session& session);

    // The start-up: single instance, style, docking, backdrop, show.
    void load();
    // Copies what the screen shows at the window's place into the window's backdrop.
    void CopyDesktop();

    toolkit::PictureBox& picScr() const { return *m_picScr; }
    QTimer& tmrTime() const { return *m_tmrTime; }
    const QImage& backdrop() const { return m_backdrop; }
    const platform::ScreenRect& clockRect() const { return m_clockRect; }
    platform::WindowHandle dockedInto() const { return m_dockedInto; }

    // One tick of tmrTime: the tooltip, then the face's text.
    void tmrTime_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createFace();
    void placeFace(const QScreen* screen);
    void picScr_Click();

    Session& m_session;
    toolkit::PictureBox* m_picScr = nullptr;
    QTimer* m_tmrTime = nullptr;
    QImage m_backdrop;
    platform::ScreenRect m_clockRect;
    platform::WindowHandle m_dockedInto = platform::kNullWindow;
};
