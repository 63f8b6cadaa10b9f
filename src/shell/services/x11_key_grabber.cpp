/*
 * Grabs global shortcuts on the X11 root window and reports their presses and releases to a
 * handler. A native event filter picks the grabbed keys out of Qt's event stream. Presses are
 * matched against grabs_ and remembered in pressed_; releases wait for a short timer, since X11
 * reports a held key as pairs of release and press. Accelerators are resolved to key codes, which
 * is how the server knows keys.
 */
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <optional>
#include <vector>

#include "key_grabber.h"
#include "key_repeat.h"
#include "../x11_connection.h"

namespace larkwheel::shell {
namespace {

// Caps Lock and Num Lock must not stop a shortcut: each grab covers their four states.
constexpr std::uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// How long a release waits for the press that would make it a repeat; a real release is reported
// later by about this much.
constexpr std::chrono::milliseconds kRepeatPairWindow{10};
// The modifiers that tell shortcuts apart; lock states are dropped. Control (4) and Shift (1) with
// Num Lock (16) give a state of 21, which this mask turns into 5. An accelerator with any other
// modifier bit would not match.
constexpr std::uint16_t kRelevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

class X11KeyGrabber : public KeyGrabber, public QAbstractNativeEventFilter {
public:
    X11KeyGrabber(xcb_connection_t* connection, Handler handler)
        : connection_(connection), symbols_(xcb_key_symbols_alloc(connection)), handler_(std::move(handler)) {
        // The root window of the first screen; grabs are made on it alone.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Needs an existing application object, as does the removal in the destructor.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11KeyGrabber() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_key_symbols_free(symbols_);
    }

    // All or nothing: if one of the four lock variants is refused, those already granted are given
    // back.
    GrabResult grab(const Accelerator& accelerator) override {
        const auto code = keycode(accelerator);
        if (!code) return GrabResult::no_such_key;
        bool granted = true;
        for (std::uint16_t lock : kLockMasks) {
            // Not owner events: while the key is held, its repeats and its release come to the root
            // window too, never to a window of ours that happens to have the focus.
            const auto cookie = xcb_grab_key_checked(connection_, 0, root_, accelerator.modifiers | lock, *code,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waits for the server's answer to this one request. The error is allocated by xcb and
            // is ours to free.
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                free(error);
                granted = false;
            }
        }
        if (!granted) {
            ungrab(accelerator);  // another client holds it
            return GrabResult::held_elsewhere;
        }
        grabs_.push_back({*code, accelerator});
        return GrabResult::granted;
    }

    void ungrab(const Accelerator& accelerator) override {
        const auto code = keycode(accelerator);
        if (!code) return;
        for (std::uint16_t lock : kLockMasks)
            xcb_ungrab_key(connection_, *code, root_, accelerator.modifiers | lock);
        // The requests above are only queued; without the flush the keys could stay grabbed until
        // something else is sent.
        xcb_flush(connection_);
        std::erase_if(grabs_, [&](const Grab& grab) { return grab.accelerator == accelerator; });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is masked off to get the
        // event's kind.
        const std::uint8_t kind = event->response_type & ~0x80;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Our grabs report to the root window. Keys typed into the application's own windows carry
        // another window here and go on to Qt.
        if (key->event != root_) return false;
        if (kind == XCB_KEY_RELEASE) {
            repeats_.release(key->detail, key->time);
            // A repeat's press follows its release at once, though not always in the same batch of
            // events: the release counts once nothing has followed it for a moment.
            if (!release_check_pending_) {
                // One timer serves the releases that arrive while it is pending.
                release_check_pending_ = true;
                QTimer::singleShot(kRepeatPairWindow, &timers_, [this] { report_releases(); });
            }
            return true;
        }
        // A press that the filter turns down is swallowed without calling the handler.
        if (!repeats_.press(key->detail, key->time)) return true;
        const std::uint16_t modifiers = key->state & kRelevant;
        for (const Grab& grab : grabs_)
            if (grab.keycode == key->detail && grab.accelerator.modifiers == modifiers) {
                // Remembered by key code, because the modifiers may be let go first: once Control
                // is up, the key's release no longer shows which shortcut it belonged to.
                pressed_[key->detail] = grab.accelerator;
                handler_(grab.accelerator, true);
                break;
            }
        return true;
    }

private:
    struct Grab {
        xcb_keycode_t keycode;
        Accelerator accelerator;
    };

    void report_releases() {
        // Cleared first, so that a release arriving from now on starts a new check.
        release_check_pending_ = false;
        for (std::uint8_t code : repeats_.take_releases()) {
            const auto found = pressed_.find(code);
            // The press of this key matched no grab, so nobody was told of it.
            if (found == pressed_.end()) continue;
            // Copied and erased before the call, so the handler finds the key already up.
            const Accelerator accelerator = found->second;
            pressed_.erase(found);
            handler_(accelerator, false);
        }
    }

    // An explicit key code wins over the symbol. If several keys carry the symbol, the first is
    // used; a symbol on no key gives nothing.
    std::optional<xcb_keycode_t> keycode(const Accelerator& accelerator) {
        if (accelerator.keycode != 0) return accelerator.keycode;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, accelerator.keysym);
        if (!codes) return std::nullopt;
        const xcb_keycode_t first = codes[0];
        free(codes);
        if (first == XCB_NO_SYMBOL) return std::nullopt;
        return first;
    }

    // Borrowed: the destructor leaves it open.
    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_;
    Handler handler_;
    std::vector<Grab> grabs_;
    KeyRepeatFilter repeats_;
    std::map<std::uint8_t, Accelerator> pressed_;
    bool release_check_pending_ = false;
    QObject timers_;  // its timers end with the grabber
};

}  // namespace

// Returns null when there is no X11 connection, so callers must check before use.
std::unique_ptr<KeyGrabber> make_x11_key_grabber(KeyGrabber::Handler handler) {
    xcb_connection_t* connection = x11_connection();
    if (!connection) return nullptr;
    return std::make_unique<X11KeyGrabber>(connection, std::move(handler));
}

}  // namespace larkwheel::shell
