// The line editor: libedit when it can be loaded, plain reading otherwise.
#include "platform/line_editor.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <utility>

#ifdef KORVA_HAVE_LIBEDIT
#include <locale.h>

#include "platform/posix/libedit_library.h"
#endif

namespace platform {
namespace {

void strip_line_end(std::string& line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

// Without libedit: the prompt, then one line of standard input.
class PlainLineEditor : public LineEditor {
 public:
  bool read_line(const std::string& prompt, std::string& line) override {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    line.clear();
    for (;;) {
      int c = std::getc(stdin);
      if (c == EOF) {
        if (std::ferror(stdin) && errno == EINTR) {
          std::clearerr(stdin);
          continue;
        }
        return !line.empty();
      }
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    strip_line_end(line);
    return true;
  }
  void remember(const std::string&) override {}
};

#ifdef KORVA_HAVE_LIBEDIT

// The user's character set (LC_CTYPE from the environment) for this thread
// while an object lives: libedit decodes keys and measures the prompt with
// it, so typed UTF-8 arrives as UTF-8. The interpreter itself keeps running
// in the "C" locale between reads.
class UserCharset {
 public:
  UserCharset() {
    locale_t wanted = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!wanted) wanted = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!wanted) return;
    wanted_ = wanted;
    previous_ = uselocale(wanted_);
  }
  ~UserCharset() {
    if (!wanted_) return;
    uselocale(previous_);
    freelocale(wanted_);
  }
  UserCharset(const UserCharset&) = delete;
  UserCharset& operator=(const UserCharset&) = delete;

 private:
  locale_t wanted_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

class LibeditLineEditor : public LineEditor {
 public:
  LibeditLineEditor(const LibeditLibrary& lib, std::string history_file)
      : lib_(lib), file_(std::move(history_file)) {
    UserCharset charset;
    history_ = lib_.history_init();
    if (!history_) return;
    HistEvent ev;
    lib_.history(history_, &ev, H_SETSIZE, 1000);
    lib_.history(history_, &ev, H_SETUNIQUE, 1);  // the same line twice in a row is kept once
    if (!file_.empty()) lib_.history(history_, &ev, H_LOAD, file_.c_str());  // none yet is fine
    el_ = lib_.el_init("korva", stdin, stdout, stderr);
    if (!el_) return;
    lib_.el_set(el_, EL_CLIENTDATA, this);
    lib_.el_set(el_, EL_PROMPT, &LibeditLineEditor::prompt_of);
    lib_.el_set(el_, EL_EDITOR, "emacs");
    lib_.el_set(el_, EL_HIST, lib_.history, history_);
    lib_.el_set(el_, EL_SIGNAL, 1);  // the terminal is put back before a signal ends us
    lib_.el_source(el_, nullptr);    // the user's ~/.editrc, when there is one
  }
  ~LibeditLineEditor() override {
    if (el_) lib_.el_end(el_);
    if (history_) lib_.history_end(history_);
  }
  bool ready() const { return el_ != nullptr; }
  LibeditLineEditor(const LibeditLineEditor&) = delete;
  LibeditLineEditor& operator=(const LibeditLineEditor&) = delete;

  bool read_line(const std::string& prompt, std::string& line) override {
    UserCharset charset;
    prompt_ = prompt;
    for (;;) {
      int count = 0;
      errno = 0;
      const char* got = lib_.el_gets(el_, &count);
      if (!got && count < 0 && errno == EINTR) continue;  // a window resize, say
      if (!got || count <= 0) return false;
      line.assign(got, static_cast<size_t>(count));
      strip_line_end(line);
      return true;
    }
  }

  void remember(const std::string& line) override {
    HistEvent ev;
    lib_.history(history_, &ev, H_ENTER, line.c_str());
    if (!file_.empty()) lib_.history(history_, &ev, H_SAVE, file_.c_str());  // a failure changes nothing here
  }

 private:
  static char* prompt_of(EditLine* el) {
    void* self = nullptr;
    libedit_library()->el_get(el, EL_CLIENTDATA, &self);
    return const_cast<char*>(static_cast<LibeditLineEditor*>(self)->prompt_.c_str());
  }

  const LibeditLibrary& lib_;
  std::string file_;
  std::string prompt_;
  History* history_ = nullptr;
  EditLine* el_ = nullptr;
};

#endif

}  // namespace

std::unique_ptr<LineEditor> make_line_editor(const std::string& history_file) {
#ifdef KORVA_HAVE_LIBEDIT
  if (const LibeditLibrary* lib = libedit_library()) {
    auto editor = std::make_unique<LibeditLineEditor>(*lib, history_file);
    if (editor->ready()) return editor;
  }
#else
  (void)history_file;
#endif
  return std::make_unique<PlainLineEditor>();
}

bool line_editing_available() {
#ifdef KORVA_HAVE_LIBEDIT
  return libedit_library() != nullptr;
#else
  return false;
#endif
}

}  // namespace platform
