// Sound through ALSA, loaded at run time so that nothing needs libasound to
// build or to start. A worker thread feeds the device, so play() returns at
// once; the thread lives only as long as its player.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/dynlib.h"
#include "platform/sound.h"
#include "support/wav.h"

namespace platform {
namespace {

// The few libasound entry points used here, declared from its ABI.
struct snd_pcm_t;
using pcm_open_fn = int (*)(snd_pcm_t**, const char* name, int stream, int mode);
using pcm_set_params_fn = int (*)(snd_pcm_t*, int format, int access, unsigned channels, unsigned rate,
                                  int soft_resample, unsigned latency_us);
using pcm_writei_fn = long (*)(snd_pcm_t*, const void* buffer, unsigned long frames);
using pcm_simple_fn = int (*)(snd_pcm_t*);  // prepare, drop, close
using pcm_recover_fn = int (*)(snd_pcm_t*, int err, int silent);
using error_handler_fn = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using set_error_handler_fn = int (*)(error_handler_fn);
using free_config_fn = int (*)();

constexpr int kStreamPlayback = 0;
constexpr int kAccessRwInterleaved = 3;
constexpr unsigned kLatencyUs = 100000;

int alsa_format(korva::WavSamples samples) {
  switch (samples) {
    case korva::WavSamples::u8: return 1;             // SND_PCM_FORMAT_U8
    case korva::WavSamples::s16le: return 2;          // SND_PCM_FORMAT_S16_LE
    case korva::WavSamples::s32le: return 10;         // SND_PCM_FORMAT_S32_LE
    case korva::WavSamples::float32le: return 14;     // SND_PCM_FORMAT_FLOAT_LE
    case korva::WavSamples::s24le_packed: return 32;  // SND_PCM_FORMAT_S24_3LE
  }
  return -1;
}

// ALSA reports every failure on standard error by default; a missing sound
// card is not worth a word here.
void quiet(const char*, int, const char*, int, const char*, ...) {}

class AlsaPlayer final : public SoundPlayer {
 public:
  ~AlsaPlayer() override { release(); }

  bool load(const std::string& wav) override {
    release();
    image_ = wav;
    if (!korva::read_wav_layout(image_, layout_) || !bind()) return release();
    set_error_handler_(quiet);
    if (pcm_open_(&pcm_, "default", kStreamPlayback, 0) < 0) {
      pcm_ = nullptr;
      return release();
    }
    if (set_params_(pcm_, alsa_format(layout_.samples), kAccessRwInterleaved, layout_.channels, layout_.rate, 1,
                    kLatencyUs) < 0)
      return release();
    worker_ = std::thread([this] { feed(); });
    return true;
  }

  void play() override { signal(true, false); }
  void play_looped() override { signal(true, true); }
  void stop() override { signal(false, false); }
  bool playing() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_ && worker_.joinable();
  }

 private:
  template <typename Fn>
  bool symbol(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(library_symbol(library_, name));
    return fn != nullptr;
  }

  bool bind() {
    std::string reason;
    library_ = library_open("libasound.so.2", reason);
    return library_ && symbol(pcm_open_, "snd_pcm_open") && symbol(set_params_, "snd_pcm_set_params") &&
           symbol(writei_, "snd_pcm_writei") && symbol(prepare_, "snd_pcm_prepare") &&
           symbol(drop_, "snd_pcm_drop") && symbol(close_, "snd_pcm_close") &&
           symbol(recover_, "snd_pcm_recover") && symbol(set_error_handler_, "snd_lib_error_set_handler") &&
           symbol(free_config_, "snd_config_update_free_global");
  }

  void signal(bool play, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    playing_ = play;
    looping_ = loop;
    wake_.notify_one();
  }

  // Plays from the start each time play() is called (over and over while
  // looping), in slices of about 20 ms so a new play or a stop cuts the sound
  // off quickly.
  void feed() {
    unsigned long slice = layout_.rate / 50 + 1;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || playing_; });
      if (quit_) return;
      unsigned seen = generation_;
      bool loop = looping_;
      lock.unlock();
      drop_(pcm_);
      prepare_(pcm_);
      size_t frames = layout_.data_size / layout_.frame_bytes;
      const char* data = image_.data() + layout_.data_offset;
      bool failed = frames == 0, cut = false;
      do {
        for (size_t done = 0; done < frames && !failed;) {
          {
            std::lock_guard<std::mutex> check(mutex_);
            if (generation_ != seen || quit_) {
              cut = true;
              break;
            }
          }
          unsigned long n = frames - done < slice ? frames - done : slice;
          long written = writei_(pcm_, data + done * layout_.frame_bytes, n);
          if (written < 0) {
            failed = recover_(pcm_, static_cast<int>(written), 1) < 0;
            continue;
          }
          done += static_cast<size_t>(written);
        }
      } while (loop && !failed && !cut);
      lock.lock();
      if (generation_ == seen) playing_ = false;  // played out (or failed): wait for the next play
      if (!playing_ && generation_ != seen) drop_(pcm_);  // stopped
    }
  }

  // Answers false so load() can end with it.
  bool release() {
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        wake_.notify_one();
      }
      worker_.join();
    }
    if (pcm_) {
      drop_(pcm_);
      close_(pcm_);
      pcm_ = nullptr;
    }
    if (library_) {
      if (set_error_handler_) set_error_handler_(nullptr);
      if (free_config_) free_config_();  // ALSA keeps its parsed configuration until told
      library_close(library_);
      library_ = nullptr;
    }
    quit_ = playing_ = false;
    return false;
  }

  LibraryHandle library_ = nullptr;
  pcm_open_fn pcm_open_ = nullptr;
  pcm_set_params_fn set_params_ = nullptr;
  pcm_writei_fn writei_ = nullptr;
  pcm_simple_fn prepare_ = nullptr, drop_ = nullptr, close_ = nullptr;
  pcm_recover_fn recover_ = nullptr;
  set_error_handler_fn set_error_handler_ = nullptr;
  free_config_fn free_config_ = nullptr;
  snd_pcm_t* pcm_ = nullptr;

  std::string image_;
  korva::WavLayout layout_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned generation_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player() { return std::make_unique<AlsaPlayer>(); }

}  // namespace platform
