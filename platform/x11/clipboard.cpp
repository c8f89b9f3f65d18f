// The clipboard: a conversion request answered through a property of a
// window of ours, and a small owner process serving our text.
#include "platform/x11/clipboard.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <vector>

#include "platform/display_module.h"

namespace korva_x11 {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerTime = std::chrono::seconds(3);  // for each answer of another client

struct Atoms {
  Atom clipboard, utf8, text, targets, incr, timestamp, property;
  explicit Atoms(Display* d)
      : clipboard(XInternAtom(d, "CLIPBOARD", False)),
        utf8(XInternAtom(d, "UTF8_STRING", False)),
        text(XInternAtom(d, "TEXT", False)),
        targets(XInternAtom(d, "TARGETS", False)),
        incr(XInternAtom(d, "INCR", False)),
        timestamp(XInternAtom(d, "TIMESTAMP", False)),
        property(XInternAtom(d, "KORVA_CLIPBOARD", False)) {}
};

// Waits for an event of `type` on `w` (which `accept` may judge further);
// false after the deadline.
template <class Accept>
bool wait_event(Display* d, Window w, int type, XEvent& e, Clock::time_point deadline, Accept accept) {
  for (;;) {
    while (XPending(d)) {
      XNextEvent(d, &e);
      if (e.type == type && e.xany.window == w && accept(e)) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

std::string latin1_to_utf8(const unsigned char* s, size_t n) {
  std::string out;
  for (size_t k = 0; k < n; ++k) {
    if (s[k] < 0x80) {
      out += static_cast<char>(s[k]);
    } else {
      out += static_cast<char>(0xC0 | (s[k] >> 6));
      out += static_cast<char>(0x80 | (s[k] & 0x3F));
    }
  }
  return out;
}

// UTF-8 as Latin-1 for STRING requestors: what Latin-1 cannot hold is "?".
std::string utf8_to_latin1(const std::string& s) {
  std::string out;
  for (size_t k = 0; k < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[k]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (len == 2 && k + 1 < s.size() && c <= 0xC3)
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[k + 1]) & 0x3F));
    else
      out += len == 1 && c < 0x80 ? static_cast<char>(c) : '?';
    k += len;
  }
  return out;
}

// Takes the property off the window: its type, and its bytes appended.
bool take_property(Display* d, Window w, Atom property, Atom& type, std::string& bytes) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success)
    return false;
  if (data) {
    bytes.append(reinterpret_cast<char*>(data), items * static_cast<unsigned long>(format / 8));
    XFree(data);
  }
  return true;
}

// The pieces of an INCR transfer: each new value of the property is the
// next piece; an empty one ends it.
bool take_pieces(Display* d, Window w, const Atoms& a, Atom& type, std::string& bytes) {
  for (;;) {
    XEvent e;
    if (!wait_event(d, w, PropertyNotify, e, Clock::now() + kAnswerTime, [&](const XEvent& ev) {
          return ev.xproperty.atom == a.property && ev.xproperty.state == PropertyNewValue;
        }))
      return false;
    size_t before = bytes.size();
    if (!take_property(d, w, a.property, type, bytes)) return false;
    if (bytes.size() == before) return true;
  }
}

// One conversion to `target`: KORVA_CLIPBOARD_DONE with the text, _EMPTY
// when the owner has no such form, _NO_ANSWER when it did not answer.
int convert(Display* d, Window w, const Atoms& a, Atom target, std::string& text) {
  XConvertSelection(d, a.clipboard, target, a.property, w, CurrentTime);
  XEvent e;
  if (!wait_event(d, w, SelectionNotify, e, Clock::now() + kAnswerTime,
                  [&](const XEvent& ev) { return ev.xselection.selection == a.clipboard; }))
    return KORVA_CLIPBOARD_NO_ANSWER;
  if (e.xselection.property == None) return KORVA_CLIPBOARD_EMPTY;
  Atom type = None;
  std::string bytes;
  if (!take_property(d, w, a.property, type, bytes)) return KORVA_CLIPBOARD_EMPTY;
  if (type == a.incr) {
    bytes.clear();
    if (!take_pieces(d, w, a, type, bytes)) return KORVA_CLIPBOARD_NO_ANSWER;
  }
  text = type == XA_STRING ? latin1_to_utf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())
                           : bytes;
  return KORVA_CLIPBOARD_DONE;
}

// ---- the owner process ----

int ignore_error(Display*, XErrorEvent*) { return 0; }  // a requestor that went away
int server_gone(Display*) { _exit(0); }

void answer_request(Display* d, const Atoms& a, const XSelectionRequestEvent& r, const std::string& text,
                    Time owned_at) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  Atom property = r.property == None ? r.target : r.property;  // clients of old ask without one
  auto put = [&](Atom type, int format, const void* data, int count) {
    XChangeProperty(d, r.requestor, property, type, format, PropModeReplace, static_cast<const unsigned char*>(data),
                    count);
    reply.property = property;
  };
  if (r.selection != a.clipboard) {
  } else if (r.target == a.targets) {
    Atom offered[] = {a.targets, a.timestamp, a.utf8, a.text, XA_STRING};
    put(XA_ATOM, 32, offered, 5);
  } else if (r.target == a.timestamp) {
    long at = static_cast<long>(owned_at);
    put(XA_INTEGER, 32, &at, 1);
  } else if (r.target == a.utf8 || r.target == a.text) {
    put(a.utf8, 8, text.data(), static_cast<int>(text.size()));
  } else if (r.target == XA_STRING) {
    std::string latin1 = utf8_to_latin1(text);
    put(XA_STRING, 8, latin1.data(), static_cast<int>(latin1.size()));
  }
  XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

// Owns the selection and serves it; tells `ready` '1' once it owns it ('0'
// when that failed). Never returns.
[[noreturn]] void serve(const std::string& text, int ready) {
  auto fail = [&] {
    (void)!write(ready, "0", 1);
    _exit(0);
  };
  XSetIOErrorHandler(server_gone);
  XSetErrorHandler(ignore_error);
  Display* d = XOpenDisplay(nullptr);
  if (!d) fail();
  Atoms a(d);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  // A server time for the ownership: an empty append to a property of ours.
  XChangeProperty(d, w, a.property, a.utf8, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  Time owned_at = CurrentTime;
  if (wait_event(d, w, PropertyNotify, e, Clock::now() + kAnswerTime, [](const XEvent&) { return true; }))
    owned_at = e.xproperty.time;
  XSetSelectionOwner(d, a.clipboard, w, owned_at);
  if (XGetSelectionOwner(d, a.clipboard) != w) fail();
  (void)!write(ready, "1", 1);
  close(ready);
  for (;;) {
    XNextEvent(d, &e);
    if (e.type == SelectionRequest) answer_request(d, a, e.xselectionrequest, text, owned_at);
    if (e.type == SelectionClear && e.xselectionclear.selection == a.clipboard) _exit(0);
  }
}

// The owner process's start: a session of its own, nothing of ours open
// but the pipe that says it is ready (moved to descriptor 3), and no hold on
// the folder it was started in.
void detach(int ready) {
  setsid();
  (void)!chdir("/");
  int kept = fcntl(ready, F_DUPFD, 10);  // out of the way of what follows
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  }
  dup2(kept, 3);
  if (close_range(4, ~0U, 0) != 0) {
    for (int fd = 4; fd < 1024; ++fd) close(fd);
  }
}

}  // namespace

int read_clipboard(Display* d, std::string& text) {
  Atoms a(d);
  if (XGetSelectionOwner(d, a.clipboard) == None) return KORVA_CLIPBOARD_EMPTY;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  int answer = convert(d, w, a, a.utf8, text);
  if (answer == KORVA_CLIPBOARD_EMPTY) answer = convert(d, w, a, XA_STRING, text);
  XDestroyWindow(d, w);
  return answer;
}

int write_clipboard(Display* d, const char* text, size_t length) {
  long max_request = XExtendedMaxRequestSize(d);
  if (max_request == 0) max_request = XMaxRequestSize(d);
  if (length > static_cast<size_t>(max_request) * 4 - 1024) return KORVA_CLIPBOARD_TOO_LONG;
  std::string copy(text, length);
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return KORVA_CLIPBOARD_NO_ANSWER;
  pid_t child = fork();
  if (child == 0) {
    // A child that ends at once leaves the owner to init: no zombie of ours.
    if (fork() != 0) _exit(0);
    close(pipe_ends[0]);
    detach(pipe_ends[1]);
    serve(copy, 3);
  }
  close(pipe_ends[1]);
  if (child < 0) {
    close(pipe_ends[0]);
    return KORVA_CLIPBOARD_NO_ANSWER;
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  char ready = '0';
  pollfd fd = {pipe_ends[0], POLLIN, 0};
  if (poll(&fd, 1, 5000) > 0 && read(pipe_ends[0], &ready, 1) != 1) ready = '0';
  close(pipe_ends[0]);
  return ready == '1' ? KORVA_CLIPBOARD_DONE : KORVA_CLIPBOARD_NO_ANSWER;
}

}  // namespace korva_x11
