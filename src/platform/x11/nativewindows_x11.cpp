// X11 backend over xcb. A window's "class" is the class part of WM_CLASS; window managers
// wrap top-level clients in frames, so a frame counts by the client inside it.

#include "platform/nativewindows.h"
#include "platform/x11/windowprogram_x11.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

template <typename Reply>
struct FreeDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

class X11NativeWindows final : public NativeWindows {
public:
    X11NativeWindows()
        : m_connection(xcb_connect(nullptr, &m_screenNumber))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber && it.rem > 0; ++i)
            xcb_screen_next(&it);
        if (it.rem > 0)
            m_root = it.data->root;
        m_wmState = internAtom("WM_STATE");
        const std::string tray = "_NET_SYSTEM_TRAY_S" + std::to_string(m_screenNumber);
        m_traySelection = internAtom(tray.c_str());
        m_manager = internAtom("MANAGER");
        m_windowType = internAtom("_NET_WM_WINDOW_TYPE");
        m_typeDock = internAtom("_NET_WM_WINDOW_TYPE_DOCK");
    }

    ~X11NativeWindows() override
    {
        if (m_watch != nullptr)
            xcb_disconnect(m_watch);
        xcb_disconnect(m_connection);
    }

    X11NativeWindows(const X11NativeWindows&) = delete;
    X11NativeWindows& operator=(const X11NativeWindows&) = delete;

    WindowHandle findTopLevel(std::string_view className) override
    {
        const std::vector<WindowHandle> found = topLevels(className, true);
        return found.empty() ? kNullWindow : found.front();
    }

    std::vector<WindowHandle> findTopLevels(std::string_view className) override
    {
        return topLevels(className, false);
    }

    WindowHandle findChild(WindowHandle parent, std::string_view className) override
    {
        if (parent == kNullWindow)
            return findTopLevel(className);
        for (xcb_window_t window : childrenTopFirst(static_cast<xcb_window_t>(parent))) {
            if (hasClass(window, className))
                return window;
        }
        return kNullWindow;
    }

    std::optional<ScreenRect> windowRect(WindowHandle handle) override
    {
        if (handle == kNullWindow || m_root == XCB_WINDOW_NONE)
            return std::nullopt;
        const auto window = static_cast<xcb_window_t>(handle);
        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry)
            return std::nullopt;
        ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;
        // The origin is inside the border; the outer rectangle takes the border in, as a
        // Windows window rectangle takes its frame.
        const int border = geometry->border_width;
        ScreenRect rect;
        rect.left = origin->dst_x - border;
        rect.top = origin->dst_y - border;
        rect.right = origin->dst_x + geometry->width + border;
        rect.bottom = origin->dst_y + geometry->height + border;
        return rect;
    }

    WindowHandle findDescendant(WindowHandle ancestor, std::string_view className) override
    {
        const std::vector<WindowHandle> found = descendants(ancestor, className, true);
        return found.empty() ? kNullWindow : found.front();
    }

    std::vector<WindowHandle> findDescendants(WindowHandle ancestor, std::string_view className) override
    {
        return descendants(ancestor, className, false);
    }

    bool isOfClass(WindowHandle handle, std::string_view className) override
    {
        if (handle == kNullWindow)
            return false;
        const xcb_window_t client = clientOf(static_cast<xcb_window_t>(handle));
        return client != XCB_WINDOW_NONE && hasClass(client, className);
    }

    bool windowExists(WindowHandle handle) override
    {
        if (handle == kNullWindow)
            return false;
        ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, static_cast<xcb_window_t>(handle)), nullptr));
        return geometry != nullptr;
    }

    // The watch has a connection of its own, whose descriptor shows when events wait; a
    // request on it may take waiting events in, which readHostEvents then reports.
    int startHostWatch(HostEventHandler handler) override
    {
        if (m_root == XCB_WINDOW_NONE)
            return -1;
        if (m_watch == nullptr) {
            m_watch = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(m_watch) != 0)
                return -1;
        }
        m_handler = std::move(handler);
        startDamage();
        // New top-level windows come as MapNotify of the root's children, a new tray's
        // announcement as a client message to the root's structure listeners.
        select(m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        for (xcb_window_t window : childrenTopFirst(m_root))
            watchIfPanel(window);
        xcb_flush(m_watch);
        return xcb_get_file_descriptor(m_watch);
    }

    void watchForEnd(WindowHandle handle) override
    {
        if (m_watch == nullptr || handle == kNullWindow)
            return;
        select(static_cast<xcb_window_t>(handle), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_flush(m_watch);
    }

    void stopWatching(WindowHandle handle) override
    {
        const auto window = static_cast<xcb_window_t>(handle);
        const auto it = m_masks.find(window);
        if (m_watch == nullptr || window == m_root || it == m_masks.end()
            || (it->second & XCB_EVENT_MASK_STRUCTURE_NOTIFY) == 0)
            return;
        // A panel's window keeps what the panel's watch selected on it.
        it->second &= ~std::uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_change_window_attributes(m_watch, window, XCB_CW_EVENT_MASK, &it->second);
        xcb_flush(m_watch);
    }

    bool watchDrawing(WindowHandle handle) override
    {
        if (m_watch == nullptr || handle == kNullWindow || m_damageEvent < 0)
            return false;
        stopWatchingDrawing(handle);
        const auto window = static_cast<xcb_window_t>(handle);
        const xcb_damage_damage_t damage = xcb_generate_id(m_watch);
        m_damages[window] = damage;
        xcb_damage_create(m_watch, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // A window just made may show what its memory held where its owner has not drawn yet:
        // its background, and its owner's drawing of all of it, are asked for, and so for the
        // windows inside it.
        clearWithin(window, 0);
        xcb_flush(m_watch);
        return true;
    }

    void stopWatchingDrawing(WindowHandle handle) override
    {
        const auto it = m_damages.find(static_cast<xcb_window_t>(handle));
        if (it == m_damages.end())
            return;
        // Gone already where its window was destroyed; the error that gives is of no matter.
        xcb_damage_destroy(m_watch, it->second);
        xcb_flush(m_watch);
        m_damages.erase(it);
    }

    WindowHandle topLevelOf(WindowHandle handle) override
    {
        auto window = static_cast<xcb_window_t>(handle);
        // A panel is a few levels deep at most; the bound keeps a strange tree from costing.
        for (int depth = 0; window != XCB_WINDOW_NONE && depth < kPanelDepth; ++depth) {
            ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!tree)
                return kNullWindow;
            if (tree->parent == m_root)
                return window;
            window = tree->parent;
        }
        return kNullWindow;
    }

    void repaintBackground(WindowHandle handle) override
    {
        if (handle == kNullWindow)
            return;
        xcb_clear_area(m_connection, 0, static_cast<xcb_window_t>(handle), 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    bool readHostEvents() override
    {
        if (m_watch == nullptr)
            return false;
        // A handler's request on the watch connection makes xcb read the socket while it
        // writes: what arrived meanwhile waits in xcb's queue, where the descriptor no longer
        // shows it. So the queue is read again after the handlers, until it stays empty.
        for (;;) {
            // All of them first, so that a handler that docks meanwhile sees no half-read queue.
            std::vector<HostEvent> events;
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_watch)) {
                if (std::optional<HostEvent> hostEvent = toHostEvent(*event))
                    events.push_back(*hostEvent);
                std::free(event);
            }
            const bool alive = xcb_connection_has_error(m_watch) == 0;
            for (const HostEvent& event : events) {
                if (m_handler)
                    m_handler(event);
            }
            if (!alive || events.empty())
                return alive;
        }
    }

    bool isErrorAbout(const void* nativeEvent, WindowHandle handle) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(nativeEvent);
        if (event == nullptr || handle == kNullWindow || (event->response_type & 0x7f) != 0)
            return false;
        return reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id == handle;
    }

    WindowHandle findSystemTray() override
    {
        if (m_traySelection == XCB_ATOM_NONE)
            return kNullWindow;
        ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_traySelection), nullptr));
        return owner ? owner->owner : kNullWindow;
    }

    std::string windowProgram(WindowHandle window) override
    {
        return x11WindowProgram(m_connection, static_cast<xcb_window_t>(window));
    }

    bool trayOffersAlpha(WindowHandle tray) override
    {
        return depthOfVisual(trayVisual(tray)) == 32;
    }

    void requestTrayDock(WindowHandle tray, WindowHandle icon, int width, int height, bool parentBackground) override
    {
        if (tray == kNullWindow || icon == kNullWindow)
            return;
        const auto window = static_cast<xcb_window_t>(icon);
        // WM_NORMAL_HINTS (ICCCM 4.1.2.3): flags, 4 obsolete fields, then min, max, increments,
        // aspects, base, gravity. Trays size an icon by its minimum or base size.
        enum : std::uint32_t { kPSize = 1 << 3, kPMinSize = 1 << 4, kPMaxSize = 1 << 5, kPBaseSize = 1 << 8 };
        const auto w = static_cast<std::uint32_t>(width);
        const auto h = static_cast<std::uint32_t>(height);
        const std::uint32_t hints[18] = { kPSize | kPMinSize | kPMaxSize | kPBaseSize, 0, 0, w, h, w, h, w, h, 0, 0,
            0, 0, 0, 0, w, h, 0 };
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        // _XEMBED_INFO: protocol version 0, and the embedder maps the window once it is in.
        const xcb_atom_t xembedInfo = internAtom("_XEMBED_INFO");
        const std::uint32_t info[2] = { 0, 1 };
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, info);
        if (parentBackground) {
            const std::uint32_t background = XCB_BACK_PIXMAP_PARENT_RELATIVE;
            xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &background);
        }

        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = static_cast<xcb_window_t>(tray);
        request.type = internAtom("_NET_SYSTEM_TRAY_OPCODE");
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
        request.data.data32[2] = window;
        xcb_send_event(m_connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
        xcb_flush(m_connection);
    }

    WindowHandle createTrayIconWindow(WindowHandle tray, int width, int height) override
    {
        if (m_root == XCB_WINDOW_NONE || width <= 0 || height <= 0)
            return kNullWindow;
        const xcb_window_t window = xcb_generate_id(m_connection);
        const xcb_visualid_t visual = trayVisual(tray);
        const auto w = static_cast<std::uint16_t>(std::min(width, 0xffff));
        const auto h = static_cast<std::uint16_t>(std::min(height, 0xffff));
        // Override-redirect: a tray that ends hands its icons back to the root and maps them
        // there, where a window manager would take the window for an ordinary one of ours.
        if (visual != XCB_NONE && depthOfVisual(visual) == 32) {
            // A transparent window of the tray's own visual: the tray draws its background
            // beneath. A visual other than the root's needs a colormap and a border pixel.
            const xcb_colormap_t colormap = xcb_generate_id(m_connection);
            xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, colormap, m_root, visual);
            const std::uint32_t values[4] = { 0, 0, 1, colormap };
            xcb_create_window(m_connection, 32, window, m_root, 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
            xcb_free_colormap(m_connection, colormap);
        } else {
            const std::uint32_t values[2] = { XCB_BACK_PIXMAP_PARENT_RELATIVE, 1 };
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, w, h, 0,
                XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT,
                values);
        }
        // The toolkit puts its window into this one over a connection of its own: the server
        // must have made it by then, not merely been sent the request (a round trip).
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return window;
    }

    void destroyTrayIconWindow(WindowHandle window) override
    {
        if (window == kNullWindow)
            return;
        xcb_destroy_window(m_connection, static_cast<xcb_window_t>(window));
        xcb_flush(m_connection);
    }

    std::vector<ScreenRect> othersTooltips() override
    {
        std::vector<ScreenRect> tooltips;
        if (m_root == XCB_WINDOW_NONE)
            return tooltips;
        const xcb_atom_t type = internAtom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t tooltip = internAtom("_NET_WM_WINDOW_TYPE_TOOLTIP");
        const xcb_atom_t pidAtom = internAtom("_NET_WM_PID");
        const auto own = static_cast<std::uint32_t>(getpid());
        // Tooltips are override-redirect windows at the top level: all of them asked at once.
        const std::vector<xcb_window_t> children = childrenTopFirst(m_root);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> types;
        std::vector<xcb_get_property_cookie_t> pids;
        for (const xcb_window_t child : children) {
            attributes.push_back(xcb_get_window_attributes(m_connection, child));
            types.push_back(xcb_get_property(m_connection, 0, child, type, XCB_ATOM_ATOM, 0, 8));
            pids.push_back(xcb_get_property(m_connection, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            ReplyPtr<xcb_get_window_attributes_reply_t> attribute(
                xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr));
            ReplyPtr<xcb_get_property_reply_t> types_(xcb_get_property_reply(m_connection, types[i], nullptr));
            ReplyPtr<xcb_get_property_reply_t> pid(xcb_get_property_reply(m_connection, pids[i], nullptr));
            if (!attribute || attribute->map_state != XCB_MAP_STATE_VIEWABLE || !attribute->override_redirect || !types_)
                continue;
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(types_.get()));
            const int count = xcb_get_property_value_length(types_.get()) / 4;
            if (std::find(atoms, atoms + count, tooltip) == atoms + count)
                continue;
            if (pid && xcb_get_property_value_length(pid.get()) >= 4
                && *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) == own)
                continue;
            if (const std::optional<ScreenRect> rect = windowRect(children[i]))
                tooltips.push_back(*rect);
        }
        return tooltips;
    }

    void typeKey(char letter) override
    {
        if (m_root == XCB_WINDOW_NONE)
            return;
        const xcb_keycode_t keycode = keycodeFor(static_cast<unsigned char>(std::tolower(
            static_cast<unsigned char>(letter))));
        if (keycode == 0)
            return;
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    // A panel's windows are watched all the way down, so that a window that appears deep in
    // it (an applet embedded into a socket) is heard of as a top-level window is; the trees of
    // other programs' windows are left alone. Bounded, should a panel's tree be huge.
    static constexpr int kPanelDepth = 12;
    static constexpr std::size_t kPanelWindows = 1024;

    // The event mask the watch connection has on a window is one for all its purposes.
    void select(xcb_window_t window, std::uint32_t bits)
    {
        std::uint32_t& mask = m_masks[window];
        if ((mask | bits) == mask)
            return;
        mask |= bits;
        xcb_change_window_attributes(m_watch, window, XCB_CW_EVENT_MASK, &mask);
    }

    // Whether the top-level window is a panel's: its tree is watched then.
    bool watchIfPanel(xcb_window_t topLevel)
    {
        const xcb_window_t client = clientOf(topLevel);
        if (client == XCB_WINDOW_NONE || !isDock(client))
            return false;
        watchPanelTree(topLevel, 0);
        return true;
    }

    // Whether the top-level window is a taskbar (the stand-in's classes are Windows' own).
    bool isTaskbar(xcb_window_t topLevel)
    {
        return isOfClass(topLevel, "Shell_TrayWnd") || isOfClass(topLevel, "Shell_SecondaryTrayWnd");
    }

    void watchPanelTree(xcb_window_t window, int depth)
    {
        if (depth > kPanelDepth || m_panelWindows.size() >= kPanelWindows
            || !m_panelWindows.emplace(window, depth).second)
            return;
        // Selected, and the selection carried out, before the children are listed on the other
        // connection: a child that comes later is told of.
        select(window, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        std::free(xcb_get_input_focus_reply(m_watch, xcb_get_input_focus(m_watch), nullptr));
        for (xcb_window_t child : childrenTopFirst(window))
            watchPanelTree(child, depth + 1);
    }

    // A child that came under a watched panel window is watched too.
    void watchPanelChild(xcb_window_t parent, xcb_window_t child)
    {
        if (const auto it = m_panelWindows.find(parent); it != m_panelWindows.end())
            watchPanelTree(child, it->second + 1);
    }

    void clearWithin(xcb_window_t window, int depth)
    {
        xcb_clear_area(m_watch, 1, window, 0, 0, 0, 0);
        if (depth < 3) {
            for (xcb_window_t child : childrenTopFirst(window))
                clearWithin(child, depth + 1);
        }
    }

    bool isDock(xcb_window_t window)
    {
        if (m_windowType == XCB_ATOM_NONE || m_typeDock == XCB_ATOM_NONE)
            return false;
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_windowType, XCB_ATOM_ATOM, 0, 16), nullptr));
        if (!reply || reply->format != 32)
            return false;
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(types, types + count, m_typeDock) != types + count;
    }

    // The damage extension tells when a window has been drawn into; without it nothing does.
    void startDamage()
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_watch, &xcb_damage_id);
        if (extension == nullptr || extension->present == 0)
            return;
        ReplyPtr<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
            m_watch, xcb_damage_query_version(m_watch, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        if (version)
            m_damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;
    }

    std::optional<HostEvent> toHostEvent(const xcb_generic_event_t& event)
    {
        if (m_damageEvent >= 0 && (event.response_type & 0x7f) == m_damageEvent) {
            const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
            const auto it = m_damages.find(notify.drawable);
            if (it == m_damages.end() || notify.damage != it->second)
                return std::nullopt;
            // Emptied, so that the next drawing is told of again: at once, not with whatever
            // request goes next.
            xcb_damage_subtract(m_watch, it->second, XCB_NONE, XCB_NONE);
            xcb_flush(m_watch);
            return HostEvent { HostEvent::Kind::Drawn, it->first };
        }
        switch (event.response_type & 0x7f) {
        case 0: {
            // A window given to watchForEnd that was gone before the request reached the server.
            const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
            if (error.error_code == XCB_WINDOW && error.major_code == XCB_CHANGE_WINDOW_ATTRIBUTES)
                return HostEvent { HostEvent::Kind::WindowGone, error.resource_id };
            return std::nullopt;
        }
        case XCB_MAP_NOTIFY: {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            // A popup, a menu or a tooltip of any program (one that the window manager does
            // not manage) holds no host: nothing is searched for it.
            if (map.event == m_root && map.override_redirect)
                return std::nullopt;
            // Any other new top-level window is looked at by itself: a panel (whose tree is
            // watched from then on) or a taskbar of its class may hold a host, nothing else does,
            // and nothing is searched for it.
            if (map.event == m_root) {
                if (!watchIfPanel(map.window) && !isTaskbar(map.window))
                    return std::nullopt;
            } else if (map.event != map.window && m_panelWindows.count(map.event) != 0)
                watchPanelChild(map.event, map.window);
            else
                return std::nullopt;
            return HostEvent { HostEvent::Kind::WindowsAppeared, map.window };
        }
        case XCB_CREATE_NOTIFY: {
            const auto& create = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            watchPanelChild(create.parent, create.window);
            return std::nullopt;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.type == m_manager && message.format == 32 && message.data.data32[1] == m_traySelection)
                return HostEvent { HostEvent::Kind::TrayAnnounced, message.data.data32[2] };
            return std::nullopt;
        }
        case XCB_REPARENT_NOTIFY: {
            // Only what a window given to watchForEnd hears of itself, not the root's news of
            // its children.
            const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (reparent.event != reparent.window) {
                // A window embedded into a panel's window (a socket) is watched as its own.
                if (reparent.event == reparent.parent)
                    watchPanelChild(reparent.parent, reparent.window);
                return std::nullopt;
            }
            if (reparent.parent == m_root)
                return HostEvent { HostEvent::Kind::Released, reparent.window };
            return HostEvent { HostEvent::Kind::Embedded, reparent.window };
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.event != configure.window)
                return std::nullopt;
            return HostEvent { HostEvent::Kind::Reshaped, configure.window };
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
            m_panelWindows.erase(window);
            m_masks.erase(window);
            m_damages.erase(window);
            return HostEvent { HostEvent::Kind::WindowGone, window };
        }
        default:
            return std::nullopt;
        }
    }

    // The visual the tray asks its icons for, XCB_NONE where it names none.
    xcb_visualid_t trayVisual(WindowHandle tray)
    {
        if (tray == kNullWindow)
            return XCB_NONE;
        const xcb_atom_t property = internAtom("_NET_SYSTEM_TRAY_VISUAL");
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, static_cast<xcb_window_t>(tray), property, XCB_ATOM_VISUALID, 0, 1),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return XCB_NONE;
        return *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply.get()));
    }

    std::uint8_t depthOfVisual(xcb_visualid_t visual) const
    {
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screen.rem > 0;
             xcb_screen_next(&screen)) {
            for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0;
                 xcb_depth_next(&depth)) {
                for (xcb_visualtype_iterator_t type = xcb_depth_visuals_iterator(depth.data); type.rem > 0;
                     xcb_visualtype_next(&type)) {
                    if (type.data->visual_id == visual)
                        return depth.data->depth;
                }
            }
        }
        return 0;
    }

    xcb_atom_t internAtom(const char* name)
    {
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name),
            nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // query_tree lists children bottom to top; the searches go from the top, as on Windows.
    std::vector<xcb_window_t> childrenTopFirst(xcb_window_t parent)
    {
        ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        std::vector<xcb_window_t> result(children, children + xcb_query_tree_children_length(tree.get()));
        std::reverse(result.begin(), result.end());
        return result;
    }

    bool isViewable(xcb_window_t window)
    {
        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool hasProperty(xcb_window_t window, xcb_atom_t property)
    {
        if (property == XCB_ATOM_NONE)
            return false;
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        return reply && reply->type != XCB_ATOM_NONE;
    }

    // The viewable windows of the class below ancestor (the root for the null handle), level by
    // level, each level top first, so that the shallowest match comes first; nothing below a
    // match counts. Only the first one when firstOnly.
    std::vector<WindowHandle> descendants(WindowHandle ancestor, std::string_view className, bool firstOnly)
    {
        std::vector<WindowHandle> found;
        if (m_root == XCB_WINDOW_NONE)
            return found;
        std::vector<xcb_window_t> level = childrenTopFirst(
            ancestor == kNullWindow ? m_root : static_cast<xcb_window_t>(ancestor));
        while (!level.empty()) {
            std::vector<xcb_window_t> next;
            for (xcb_window_t window : level) {
                if (hasClass(window, className) && isViewable(window)) {
                    found.push_back(window);
                    if (firstOnly)
                        return found;
                    continue;
                }
                std::vector<xcb_window_t> below = childrenTopFirst(window);
                next.insert(next.end(), below.begin(), below.end());
            }
            level = std::move(next);
        }
        return found;
    }

    // The clients of the class among the top-level windows, topmost first; only the first one
    // when firstOnly.
    std::vector<WindowHandle> topLevels(std::string_view className, bool firstOnly)
    {
        std::vector<WindowHandle> found;
        if (m_root == XCB_WINDOW_NONE)
            return found;
        for (xcb_window_t window : childrenTopFirst(m_root)) {
            const xcb_window_t client = clientOf(window);
            if (client == XCB_WINDOW_NONE || !hasClass(client, className))
                continue;
            found.push_back(client);
            if (firstOnly)
                break;
        }
        return found;
    }

    // The client a top-level window stands for: itself when it carries WM_CLASS or WM_STATE,
    // otherwise (a window manager's frame) the first descendant that carries WM_STATE.
    xcb_window_t clientOf(xcb_window_t window, int depth = 0)
    {
        if (hasProperty(window, XCB_ATOM_WM_CLASS) || hasProperty(window, m_wmState))
            return window;
        if (depth >= 3)
            return XCB_WINDOW_NONE;
        for (xcb_window_t child : childrenTopFirst(window)) {
            if (xcb_window_t client = clientOf(child, depth + 1); client != XCB_WINDOW_NONE)
                return client;
        }
        return XCB_WINDOW_NONE;
    }

    bool hasClass(xcb_window_t window, std::string_view className)
    {
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return false;
        // WM_CLASS holds "instance\0class\0".
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const std::string_view value(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        const std::size_t split = value.find('\0');
        if (split == std::string_view::npos)
            return false;
        std::string_view windowClass = value.substr(split + 1);
        if (const std::size_t end = windowClass.find('\0'); end != std::string_view::npos)
            windowClass = windowClass.substr(0, end);
        return equalsIgnoringCase(windowClass, className);
    }

    xcb_keycode_t keycodeFor(unsigned char letter)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
        if (!mapping)
            return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        // Columns first: a key that gives the letter unshifted in the first group beats one
        // that has it only in another group or level. Latin letters have the keysyms of
        // their ASCII codes.
        for (int column = 0; column < perCode; ++column) {
            for (int code = 0; code < count; ++code) {
                if (keysyms[code * perCode + column] == letter)
                    return static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
        return 0;
    }

    int m_screenNumber = 0;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_traySelection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_windowType = XCB_ATOM_NONE;
    xcb_atom_t m_typeDock = XCB_ATOM_NONE;
    xcb_connection_t* m_watch = nullptr;
    HostEventHandler m_handler;
    std::unordered_map<xcb_window_t, std::uint32_t> m_masks; // what the watch selected on each window
    std::unordered_map<xcb_window_t, int> m_panelWindows; // the watched panel windows, by depth
    int m_damageEvent = -1; // the response type of a damage notice on the watch connection
    std::unordered_map<xcb_window_t, xcb_damage_damage_t> m_damages; // the windows watched for drawing
};

} // namespace

std::unique_ptr<NativeWindows> createNativeWindows()
{
    return std::make_unique<X11NativeWindows>();
}

} // namespace platform
