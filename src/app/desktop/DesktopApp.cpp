#include "app/desktop/DesktopApp.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/desktop/AudioOut.h"
#include "app/desktop/DisplayLoss.h"
#include "app/desktop/EventLog.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/Mixer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "app/session/FixedSteps.h"
#include "app/session/PointerRouter.h"
#include "app/session/Recorder.h"
#include "app/session/RedrawGate.h"
#include "app/session/ScreenFit.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/world/World.h"
#include "render/Gl.h"
#include "render/Renderer.h"

namespace desktop {

namespace {

std::string ScriptOrBoot(const DesktopOptions& o) {
  return o.script.empty() ? std::string("boot\n") : o.script;
}

std::string FontOf(const DesktopOptions& o) {
  return o.fontPath.empty() ? render::Renderer::DefaultFontPath() : o.fontPath;
}

render::FrameInput Frame(const ScreenFit& fit, const engine::World& world, const engine::Button* held) {
  render::FrameInput input;
  input.pressedButton = held;
  input.columnX = fit.x, input.columnY = fit.y, input.columnWidth = fit.width,
  input.columnHeight = fit.height;
  if (fit.Pillarboxed()) input.sides = PillarColour(world);
  return input;
}

class Loop {
 public:
  Loop(const DesktopOptions& options, std::ostream& trace, std::ostream& diagnostics)
      : options_(options), trace_(trace), diagnostics_(diagnostics) {}
  int Run();

 private:
  engine::Vec2 ToScreen(float windowX, float windowY) const;
  void Press(engine::Vec2 at);
  void Refit();
  bool HandleEvents();
  void SaveSnapshot(int width, int height) const;
  void SaveSitting() const;
  // One step of the game; the last of a frame is drawn.
  void RunStep(headless::Runner& runner, bool draw, render::Renderer& renderer);
  // Draws the world unless the frame would look as the last one drawn did.
  void DrawIfChanged(render::Renderer& renderer);
  // What the recording has written since the last call goes to its file.
  void WriteRecording(bool closing);

  const DesktopOptions& options_;
  std::ostream& trace_;
  std::ostream& diagnostics_;
  GlWindow* window_ = nullptr;
  engine::World* world_ = nullptr;
  ScreenFit fit_;
  PointerRouter pointer_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool snapshotWanted_ = false;
  std::string dataDir_;
  std::unique_ptr<Recorder> recorder_;
  std::ofstream recordFile_;
  std::size_t recordWritten_ = 0;
  int drawnWidth_ = 1, drawnHeight_ = 1;
  RedrawGate redraw_;
  bool drew_ = true;  // the last frame was drawn, so its swap waits for the display
};

engine::Vec2 Loop::ToScreen(float windowX, float windowY) const {
  int w = 1, h = 1;
  window_->WindowSize(w, h);
  // SDL measures from the top left in window points; the world from the column's bottom left in
  // its pixels.
  const float sx = static_cast<float>(fit_.drawableWidth) / static_cast<float>(std::max(w, 1));
  const float sy = static_cast<float>(fit_.drawableHeight) / static_cast<float>(std::max(h, 1));
  return fit_.ToWorld(windowX * sx, windowY * sy);
}

// Beside the column there is nothing to press: a press there starts nothing. Once held, the
// pointer follows the mouse wherever it goes, as a drag off a phone's edge does.
void Loop::Press(engine::Vec2 at) {
  if (!fit_.Shows(at)) return;
  const engine::Button* button = PointerRouter::ButtonAt(*world_, at);
  if (recorder_ && button) recorder_->Click(at);
  pointer_.Press(*world_, at);
  if (button && button->gameObject().name == "Save Sitting Button") SaveSitting();
}

void Loop::SaveSitting() const {
  if (!recorder_) {
    diagnostics_ << "mergemarch: this sitting began with a script, so it is not saved as one\n";
    return;
  }
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::filesystem::path path =
      std::filesystem::path(dataDir_) / "sittings" / ("mergemarch-sitting-" + std::to_string(stamp) + ".mm");
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << recorder_->Script();
  out.close();
  if (out)
    diagnostics_ << "mergemarch: saved the sitting in " << path.string() << '\n';
  else
    diagnostics_ << "mergemarch: cannot write the sitting to " << path.string() << '\n';
}

void Loop::RunStep(headless::Runner& runner, bool draw, render::Renderer& renderer) {
  // What a step stores (a click's purchase, a won level's pay) goes to the file in one go, at its
  // end; a write the file refused earlier is tried again then.
  engine::PrefsBatch stored(world_->prefs());
  pointer_.Report(*world_);
  if (recorder_)
    recorder_->Step(*world_, pointer_.position(), pointer_.held() && !pointer_.capturedByCanvas());
  world_->RunFrame(FixedSteps::kStepSeconds);
  if (draw) DrawIfChanged(renderer);
  world_->EndFrame();
  if (recorder_) recorder_->AfterStep(*world_, runner.sceneName());
}

void Loop::DrawIfChanged(render::Renderer& renderer) {
  window_->DrawableSize(drawnWidth_, drawnHeight_);
  const render::FrameInput input = Frame(fit_, *world_, pointer_.heldButton());
  drew_ = redraw_.ShouldDraw(*world_, drawnWidth_, drawnHeight_, input);
  if (drew_) renderer.Draw(*world_, drawnWidth_, drawnHeight_, input);
}

void Loop::WriteRecording(bool closing) {
  if (!recorder_ || !recordFile_) return;
  const std::string& text = recorder_->written();
  if (text.size() > recordWritten_) {
    recordFile_.write(text.data() + recordWritten_,
                      static_cast<std::streamsize>(text.size() - recordWritten_));
    recordWritten_ = text.size();
  }
  if (closing) recordFile_ << recorder_->Pending();
  recordFile_.flush();
}

void Loop::Refit() {
  int dw = 1, dh = 1;
  window_->DrawableSize(dw, dh);
  fit_ = FitScreen(dw, dh);
  const float w = static_cast<float>(fit_.width), h = static_cast<float>(fit_.height);
  if (world_) world_->SetScreen({fit_.width, fit_.height, {0, 0, w, h}});
}

void Loop::SaveSnapshot(int width, int height) const {
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::filesystem::path path =
      std::filesystem::path(dataDir_) / "screenshots" / ("mergemarch-" + std::to_string(stamp) + ".png");
  try {
    std::filesystem::create_directories(path.parent_path());
    WritePng(path.string(), width, height, ReadFramebuffer(width, height));
    diagnostics_ << "mergemarch: saved " << path.string() << '\n';
  } catch (const std::exception& e) {
    diagnostics_ << "mergemarch: " << e.what() << '\n';
  }
}

// False once the player has closed the window.
bool Loop::HandleEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        // F12 keeps what the player sees, for a bug report.
        if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) snapshotWanted_ = true, redraw_.Invalidate();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Refit();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) redraw_.Invalidate();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A touch arrives twice, as itself and as a mouse; the touch is read below.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Press(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointer_.Move(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer_.Release(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The game is single-touch: the first finger down is the pointer until it lifts.
        int w = 1, h = 1;
        window_->WindowSize(w, h);
        const engine::Vec2 at =
            ToScreen(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
          Press(at);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
          if (e.type == SDL_FINGERMOTION) {
            pointer_.Move(at);
          } else if (e.type == SDL_FINGERUP) {
            fingerDown_ = false;
            pointer_.Release(at);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

int Loop::Run() {
  SdlSession sdl(true);
  if (!sdl.showsWindows()) {
    diagnostics_ << "mergemarch: no display can be opened here (SDL found only its " << sdl.videoDriver()
                 << " driver)\n";
    return headless::kNoDisplay;
  }
  GlWindow window({"Merge March", options_.windowWidth, options_.windowHeight, true, true});
  window_ = &window;
  ExitOnDisplayLoss();
  render::Renderer renderer;
  renderer.Init(FontOf(options_));
  Refit();

  // The world's log goes to standard error and its events to the data folder, as the design says.
  headless::RunOptions run = options_.run;
  run.screenWidth = fit_.width;
  run.screenHeight = fit_.height;
  engine::StderrLogSink log;
  dataDir_ = run.dataDir.empty() ? engine::SqlitePrefs::DefaultDataDir() : run.dataDir;
  EventLog events((std::filesystem::path(dataDir_) / "events.jsonl").string());
  run.log = &log;
  if (!run.memory) run.events = &events;

  // Sound first, so it outlives the world: sources that stop as the world goes still find it.
  // Clips load on their first play, at the rate the card was opened with.
  int outputRate = AudioOut::kPreferredRate;
  Mixer mixer([this, &outputRate](std::string_view name, Clip& clip) {
    std::string why;
    engine::World* world = engine::World::CurrentOrNull();
    if (world && AudioOut::LoadClip(world->assets(), name, outputRate, clip, why)) return true;
    diagnostics_ << "mergemarch: no sound clip \"" << name << "\" (" << why << ")\n";
    return false;
  });
  AudioOut audio;
  std::string audioProblem;
  if (sdl.hasAudio() && audio.Open(mixer, audioProblem)) {
    outputRate = audio.sampleRate();
    engine::AudioSource::SetPlayer(&mixer);
  } else {
    diagnostics_ << "mergemarch: playing without sound" << (audioProblem.empty() ? "" : ": " + audioProblem)
                 << '\n';
  }
  struct Unplug {
    ~Unplug() { engine::AudioSource::SetPlayer(nullptr); }
  } unplug;

  headless::Runner runner(run, trace_);
  // A sitting from the boot is recorded, for --record and for the pause panel's "SAVE THIS
  // SITTING"; one that began with a script is not the player's alone.
  if (options_.script.empty()) {
    if (!options_.recordPath.empty()) {
      recordFile_.open(options_.recordPath, std::ios::binary | std::ios::trunc);
      if (!recordFile_) {
        diagnostics_ << "mergemarch: cannot write the recording " << options_.recordPath << '\n';
        return headless::kBadScript;
      }
    }
    if (!runner.OpenStore()) return headless::kCrashed;
    recorder_ = std::make_unique<Recorder>();
    const float w = static_cast<float>(run.screenWidth), h = static_cast<float>(run.screenHeight);
    recorder_->Begin({run.screenWidth, run.screenHeight, {0, 0, w, h}}, run.seed, runner.prefs()->All());
    WriteRecording(false);
  }
  const int status = runner.RunScript(ScriptOrBoot(options_), diagnostics_, options_.scriptFile);
  if (status != headless::kOk) return status;
  world_ = runner.world();
  if (!world_) {
    diagnostics_ << "mergemarch: the script booted no game, so there is nothing to play\n";
    return headless::kBadScript;
  }
  Refit();

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  FramePacer pacer(
      [start] { return std::chrono::duration<double>(Clock::now() - start).count(); },
      [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
  bool vsync = false;
  int askedVSync = -1;
  const int refresh = window.RefreshRate();
  FixedSteps steps;
  for (long long frame = 0; options_.frames <= 0 || frame < options_.frames; ++frame) {
    if (!HandleEvents()) break;
    const engine::DisplaySettings& display = world_->displaySettings();
    if (display.vSyncCount != askedVSync) {
      askedVSync = display.vSyncCount;
      vsync = window.SetVSync(askedVSync > 0);
    }
    // A display at the game's rate or faster paces the frames by itself (the steps keep the game's
    // time); otherwise the pacer keeps the game's rate. An unchanged frame is not drawn, so no
    // swap waits for the display: the pacer sleeps then.
    const int fps = display.targetFrameRate > 0 ? display.targetFrameRate : 60;
    const bool displayPaces = drew_ && vsync && refresh >= fps - 1;
    const double wall = pacer.WaitForNextFrame(displayPaces ? 0 : fps);
    const int owed = steps.Advance(wall);
    drew_ = false;
    for (int i = 0; i < owed; ++i) RunStep(runner, i == owed - 1, renderer);
    // No step owed (a display faster than the game): the latest state is drawn again only when
    // the gate asks for it (an expose, a resize, a picture).
    if (owed == 0) DrawIfChanged(renderer);
    mixer.Pump();
    if (recorder_ && recorder_->written().size() != recordWritten_) WriteRecording(false);
    if (snapshotWanted_) {
      snapshotWanted_ = false;
      SaveSnapshot(drawnWidth_, drawnHeight_);
    }
    if (drew_) window.Swap();
  }
  WriteRecording(true);

  // Every stored setting was written when its frame ended; the world, its sources and the
  // settings file close as the runner goes.
  return headless::kOk;
}

}  // namespace

int RunScreenshot(const DesktopOptions& options, std::ostream& trace, std::ostream& diagnostics,
                  const std::function<void(headless::Runner&)>& inspect) {
  // No display is needed: SDL's offscreen driver gives the same GLES context and pixels.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SdlSession sdl(false);
  const int w = options.run.screenWidth, h = options.run.screenHeight;
  GlWindow window({"Merge March", w, h, false, false});
  render::Renderer renderer;
  renderer.Init(FontOf(options));
  if (options.pixelRatio > 0) renderer.SetSceneBudget(render::PageBudget(options.pixelRatio));

  // The picture is of the whole screen; the game plays in its column, as in the window.
  const ScreenFit fit = FitScreen(w, h);
  headless::RunOptions run = options.run;
  run.screenWidth = fit.width;
  run.screenHeight = fit.height;
  headless::Runner runner(run, trace);
  const int status = runner.RunScript(ScriptOrBoot(options), diagnostics, options.scriptFile);
  engine::World* world = runner.world();
  if (!world) {
    diagnostics << "mergemarch: the script booted no game, so there is nothing to draw\n";
    return status != headless::kOk ? status : headless::kBadScript;
  }
  int dw = w, dh = h;
  window.DrawableSize(dw, dh);
  renderer.Draw(*world, dw, dh, Frame(FitScreen(dw, dh), *world, nullptr));
  glFinish();
  WritePng(options.screenshotPath, dw, dh, ReadFramebuffer(dw, dh));
  if (inspect) inspect(runner);
  return status;
}

int RunWindow(const DesktopOptions& options, std::ostream& trace, std::ostream& diagnostics) {
  Loop loop(options, trace, diagnostics);
  return loop.Run();
}

int ProbeDisplay() {
  // The display libraries SDL tries complain on standard error when they find nothing; a probe
  // answers with its status alone.
  const int saved = dup(STDERR_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) dup2(quiet, STDERR_FILENO);
  int status = headless::kNoDisplay;
  try {
    SdlSession sdl(false);
    status = sdl.showsWindows() ? headless::kOk : headless::kNoDisplay;
  } catch (const std::exception&) {
  }
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (quiet >= 0) close(quiet);
  return status;
}

}  // namespace desktop
