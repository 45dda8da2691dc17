#include "clock/frmmain.h"

#include "app/session.h"
#include "clock/applyskinfont.h"
#include "clock/backdrop.h"
#include "clock/docking.h"
#include "clock/shorttime.h"
#include "clock/timesource.h"
#include "skin/skinfiles.h"
#include "skin/skinstore.h"
#include "toolkit/picturebox.h"
#include "toolkit/screens.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

FrmMain::FrmMain(Session& session)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(toolkit::twipsRect(0, 0, 960, 1020));
    createFace();

    m_tmrTime = new QTimer(this);
    m_tmrTime->setInterval(1000);
    connect(m_tmrTime, &QTimer::timeout, this, &FrmMain::tmrTime_Timer);
    m_tmrTime->start();
}

void FrmMain::createFace()
{
    m_picScr = new toolkit::PictureBox(this);
    m_picScr->resize(toolkit::twipsRect(0, 0, 570, 255).size());
    placeFace(nullptr);
    m_picScr->setAutoSize(true);
    m_picScr->setPicture(skin::builtInFacePicture());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setItalic(true);
    m_picScr->setFont(font);
    m_picScr->setForeColor(Qt::white);
    m_picScr->setBackColor(Qt::white);
    connect(m_picScr, &toolkit::PictureBox::clicked, this, &FrmMain::picScr_Click);
}

// The face's place in the window, in the pixels of the screen the window is docked on.
void FrmMain::placeFace(const QScreen* screen)
{
    m_picScr->move(toolkit::twipsRect(90, 120, 0, 0, toolkit::screenDpi(screen)).topLeft());
}

void FrmMain::load()
{
    const Environment& env = m_session.env();
    if (env.anotherInstanceRunning()) {
        QApplication::beep();
        QApplication::processEvents();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    mdlClock::LoadSkin(env.appDir, *m_picScr);
    mdlClock::ApplySkinFont(*m_picScr);
    m_dockedInto = mdlClock::DockInTray(*this, *env.nativeWindows, m_clockRect);
    placeFace(toolkit::screenAtNative(QPoint(m_clockRect.left, m_clockRect.top)));
    setVisible(false);
    QApplication::processEvents();
    CopyDesktop();
#ifdef Q_OS_WIN
    // Without a clock window to dock into the window is 0 pixels high, which X cannot show
    // at all but Qt's Windows platform turns into 160: it would stand at the screen's corner.
    if (m_dockedInto == platform::kNullWindow)
        return;
#endif
    setVisible(true);
}

void FrmMain::CopyDesktop()
{
    // The window is hidden, so the screen shows at its place what lies beneath it. A backend
    // that cannot tell where the window is leaves it where it was put, at (0, 0).
    const double scale = devicePixelRatioF();
    platform::ScreenRect place { 0, 0, qRound(width() * scale), qRound(height() * scale) };
    if (const auto rect = m_session.env().nativeWindows->windowRect(platform::WindowHandle(winId())))
        place = *rect;
    m_backdrop = mdlClock::grabScreenPixels(place);
    update();
}

void FrmMain::tmrTime_Timer()
{
    const QString timeText = m_session.env().timeSource->timeText();
    m_picScr->setToolTip(timeText);
    m_picScr->cls();
    m_picScr->print(mdlClock::ShortTime(timeText));
}

void FrmMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_backdrop.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawImage(0, 0, m_backdrop);
}

void FrmMain::picScr_Click()
{
    m_session.frmMenu.show();
}
