#include "platform/endrequest.h"

// No installer of the X11 builds asks a running copy to end: it ends by its exit command or by
// a signal, as any X client.
namespace platform {

std::unique_ptr<EndRequestListener> listenForEndRequest(std::function<void()>)
{
    return nullptr;
}

} // namespace platform
