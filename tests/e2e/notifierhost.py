"""A status-notifier watcher with a host registered, on the session bus of DBUS_SESSION_BUS_ADDRESS:
what a panel's tray offers the items (org.kde.StatusNotifierWatcher), without drawing them.
Prints "ready" once it owns the name, then "registered SERVICE" for each item that registers
and "gone SERVICE" for each that leaves the bus; ends on SIGTERM. Also what a host asks of an
item, one question a run:

    python3 notifierhost.py                  the watcher
    python3 notifierhost.py item SERVICE     the item's properties and menu, as JSON
    python3 notifierhost.py click SERVICE ID the menu entry ID clicked, as a host sends it
    python3 notifierhost.py activate SERVICE the primary activation (a left click on the icon)
"""

import json
import signal
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
PROPERTIES = "org.freedesktop.DBus.Properties"
ITEM = "org.kde.StatusNotifierItem"


INTROSPECTION = f"""<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="{PROPERTIES}">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []
        bus.add_signal_receiver(self._owner_changed, "NameOwnerChanged", "org.freedesktop.DBus",
                                "org.freedesktop.DBus", "/org/freedesktop/DBus")

    def _owner_changed(self, name, old, new):
        if new or not old:
            return
        for item in [item for item in self.items if item == name or item.startswith(name + "/")]:
            self.items.remove(item)
            print("gone", item, flush=True)
            self.StatusNotifierItemUnregistered(item)

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        item = service if service.startswith(("org.", ":")) else sender + service
        if item not in self.items:
            self.items.append(item)
        print("registered", item, flush=True)
        self.StatusNotifierItemRegistered(item)
        # As a host does: the icon and the tooltip read again whenever the item says they changed.
        bus_name = item.partition("/")[0]
        for change in ("NewIcon", "NewToolTip"):
            self.bus.add_signal_receiver(lambda *_, name=bus_name: self._reread(name), change, ITEM, bus_name)

    def _reread(self, bus_name):
        self.bus.get_object(bus_name, "/StatusNotifierItem").GetAll(
            ITEM, dbus_interface=PROPERTIES, reply_handler=lambda _: None, error_handler=lambda _: None)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def _properties(self):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0)}

    # Qt reads the properties through the object's introspection data.
    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self._properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._properties()


MENU = "com.canonical.dbusmenu"


def _item_object(bus, service):
    name, _, path = service.partition("/")
    return bus.get_object(name, "/" + path if path else "/StatusNotifierItem")


def describe_item(service: str) -> dict:
    """Title, tooltip, the icons' pixels (ARGB, rows from the top) and the menu's entries."""
    bus = dbus.SessionBus()
    item = _item_object(bus, service)
    properties = item.GetAll(ITEM, dbus_interface=PROPERTIES)
    icons = [{"width": int(width), "height": int(height), "argb": bytes(data).hex()}
             for width, height, data in properties.get("IconPixmap", [])]
    tooltip = properties.get("ToolTip")
    menu_path = str(properties.get("Menu", ""))
    entries = []
    if menu_path.startswith("/") and menu_path != "/NO_DBUSMENU":
        menu = bus.get_object(item.bus_name, menu_path)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
        for child in layout[2]:
            child_id, child_properties, _ = child
            entries.append({"id": int(child_id), "label": str(child_properties.get("label", "")),
                            "type": str(child_properties.get("type", "standard"))})
    return {"title": str(properties.get("Title", "")), "id": str(properties.get("Id", "")),
            "status": str(properties.get("Status", "")), "menu": menu_path,
            "tooltip": {"title": str(tooltip[2]), "text": str(tooltip[3])} if tooltip else None,
            "icons": icons, "entries": entries}


def click(service: str, entry: int) -> None:
    bus = dbus.SessionBus()
    item = _item_object(bus, service)
    menu_path = str(item.Get(ITEM, "Menu", dbus_interface=PROPERTIES))
    menu = bus.get_object(item.bus_name, menu_path)
    menu.AboutToShow(dbus.Int32(0), dbus_interface=MENU)
    # Sent as hosts send it, without waiting for the answer: the exit command ends the item
    # before it has answered.
    menu.Event(dbus.Int32(entry), "clicked", dbus.String("", variant_level=1), dbus.UInt32(int(time.time())),
               dbus_interface=MENU, ignore_reply=True)
    bus.flush()


def activate(service: str) -> None:
    bus = dbus.SessionBus()
    _item_object(bus, service).Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)


def main() -> int:
    if len(sys.argv) == 3 and sys.argv[1] == "activate":
        activate(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "item":
        print(json.dumps(describe_item(sys.argv[2])))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "click":
        click(sys.argv[2], int(sys.argv[3]))
        return 0
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("ready", flush=True)
    loop.run()
    del name, watcher
    return 0


if __name__ == "__main__":
    sys.exit(main())
