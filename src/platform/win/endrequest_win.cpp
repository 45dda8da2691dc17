#include "platform/endrequest.h"

#include "platform/win/broadcastwindow_win.h"

#include <utility>

namespace platform {
namespace {

class WindowEndRequestListener final : public EndRequestListener {
public:
    explicit WindowEndRequestListener(std::function<void()> end)
        : m_end(std::move(end))
        , m_window(
              [this](UINT message, WPARAM, LPARAM) {
                  if (message != WM_CLOSE)
                      return false;
                  m_end();
                  return true;
              },
              kEndRequestWindowClass)
    {
    }

private:
    std::function<void()> m_end;
    win::BroadcastWindow m_window;
};

} // namespace

std::unique_ptr<EndRequestListener> listenForEndRequest(std::function<void()> end)
{
    return std::make_unique<WindowEndRequestListener>(std::move(end));
}

} // namespace platform
