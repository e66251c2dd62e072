// The game in a browser page: WebGL 1 through the GLES2 renderer, the mouse or the first finger
// as the one pointer (routed as in the desktop window), settings in localStorage, sound through
// Web Audio, and the pause state (and silence) when the tab is hidden. The game runs in fixed steps
// of 1/60 s, as many as the wall time owes (FixedSteps), and the sitting is written down as a
// runner script that the pause panel's "SAVE THIS SITTING" downloads (Recorder).
//
// With `?record` in the address the page plays as the runner does, so that its play can be
// replayed natively: frames of exactly 1/60 s, settings in memory, the runner's trace kept in the
// page, and what each frame told the world written down as a runner script.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/session/FixedSteps.h"
#include "app/session/PointerRouter.h"
#include "app/session/Pressable.h"
#include "app/session/Recorder.h"
#include "app/session/RedrawGate.h"
#include "app/session/Runner.h"
#include "app/session/ScreenFit.h"
#include "app/session/Snapshot.h"
#include "app/web/BrowserPrefs.h"
#include "app/web/Console.h"
#include "app/web/WebAudio.h"
#include "engine/core/Log.h"
#include "engine/physics/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/states/StateBrain.h"
#include "game/board/BuyState.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/records/Roads.h"
#include "game/screen/SceneLoader.h"
#include "render/Renderer.h"

namespace {

constexpr const char* kCanvas = "#canvas";

// The page's play written as a runner script: a click of a canvas button as `click NAME` before
// the frame it fell in, each frame that told the world something new as `press` or `release` at
// that point (either runs one frame, as the page's did), and unchanged frames counted together.
struct Recording {
  std::ostringstream trace;
  std::string script = "boot\n";
  engine::Vec2 at{};
  bool down = false;
  long long idle = 0;
  bool hold = false;    // the test looks at a picture: no frame runs
  bool redraw = false;  // draw the held world once more, after its frame ended

  void FlushIdle() {
    if (idle > 0) script += "frames " + std::to_string(idle) + "\n";
    idle = 0;
  }
  void Click(const std::string& name) {
    FlushIdle();
    script += "click \"" + name + "\"\n";
  }
  void Frame(engine::Vec2 to, bool isDown) {
    if (to.x == at.x && to.y == at.y && isDown == down) {
      ++idle;
      return;
    }
    FlushIdle();
    // Nine significant digits give back the same float when the runner reads them.
    char line[96];
    std::snprintf(line, sizeof line, "%s %.9g %.9g\n", isDown ? "press" : "release",
                  static_cast<double>(to.x), static_cast<double>(to.y));
    script += line;
    at = to;
    down = isDown;
  }
};

struct Page {
  std::unique_ptr<headless::Runner> runner;
  engine::World* world = nullptr;
  render::Renderer renderer;
  desktop::PointerRouter pointer;
  desktop::RedrawGate redraw;
  desktop::ScreenFit fit;
  int drawableWidth = 1, drawableHeight = 1;
  double cssWidth = 1, cssHeight = 1;
  engine::ScreenRect safe{};
  int touchId = -1;  // the finger that is the pointer; -1: none
  double lastTime = -1;
  bool hidden = false;
  bool firstFrameDrawn = false;
  bool loading = true;  // the loading screen runs, under the page's cover
  float loadingShown = -1;
  // The debug log and the trace at the console's debug level; what went wrong as warnings.
  web::ConsoleLogSink log;
  web::ConsoleLines traceLines{web::ConsoleLevel::Debug};
  std::ostream trace{&traceLines};
  web::ConsoleLines problemLines{web::ConsoleLevel::Warning};
  std::ostream problems{&problemLines};
  std::unique_ptr<web::WebAudio> audio;
  std::unique_ptr<Recording> recording;
  // The page's clock, and the sitting written down as it is played, for "Save this sitting".
  desktop::FixedSteps steps;
  desktop::Recorder sitting;
  web::BrowserPrefs* store = nullptr;  // the runner's, when the page keeps its settings
  bool stopped = false;                // another tab keeps the progress now
  // What the game's frames cost the page (update and draw, milliseconds), for scripts/web-measure.
  double frameMs = 0;
  long long frameCount = 0;
  bool sceneBudget = true;  // off only to measure what the budget saves
  // For mm_frame_split: the frames, their steps and the time spent deciding and drawing pictures.
  long long splitFrames = 0, splitSteps = 0;
  double splitDrawMs = 0;
};

Page* page = nullptr;

// clang-format off
EM_JS(void, mm_page_failed, (const char* message), {
  if (typeof Module.showError === "function") Module.showError(UTF8ToString(message));
});
EM_JS(void, mm_first_frame_drawn, (), {
  if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});
EM_JS(void, mm_loading, (double fill), {
  if (typeof Module.onLoading === "function") Module.onLoading(fill);
});
EM_JS(void, mm_menu_shown, (), {
  if (typeof Module.onMenu === "function") Module.onMenu();
});
EM_JS(void, mm_page_ready, (), {
  if (typeof Module.onGameReady === "function") Module.onGameReady();
});
// The phone's safe area as the page's CSS sees it (env(safe-area-inset-*) on a hidden element):
// top, right, bottom, left in CSS pixels.
EM_JS(void, mm_safe_insets, (double* out), {
  const probe = document.getElementById("safe");
  const style = probe ? getComputedStyle(probe) : null;
  const sides = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"];
  for (let i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = style ? parseFloat(style[sides[i]]) || 0 : 0;
});
// When each step of the start was reached (performance.now()), for scripts/web-measure.
EM_JS(void, mm_mark, (const char* step), {
  (window.mmMarks = window.mmMarks || {})[UTF8ToString(step)] = performance.now();
});
// The sitting's script as a file the browser downloads.
EM_JS(void, mm_download_sitting, (const char* text), {
  const blob = new Blob([UTF8ToString(text)], { type: "text/plain" });
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = "mergemarch-sitting-" + new Date().toISOString().replace(/[:.]/g, "-") + ".mm";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});
EM_JS(void, mm_page_elsewhere, (), {
  if (typeof Module.showElsewhere === "function") Module.showElsewhere();
});
EM_JS(int, mm_page_records, (), {
  return new URLSearchParams(location.search).has("record") ? 1 : 0;
});
EM_JS(int, mm_page_debugs, (), {
  return new URLSearchParams(location.search).has("debug") ? 1 : 0;
});
// clang-format on

// The part of the world's screen clear of notches and rounded corners, from the page's insets
// (CSS pixels from the top left) to world pixels from the column's bottom left.
engine::ScreenRect SafeArea() {
  double insets[4] = {0, 0, 0, 0};  // top, right, bottom, left
  mm_safe_insets(insets);
  const desktop::ScreenFit& fit = page->fit;
  const double sx = fit.drawableWidth / std::max(page->cssWidth, 1.0);
  const double sy = fit.drawableHeight / std::max(page->cssHeight, 1.0);
  // The safe part of the whole canvas, in drawable pixels from its bottom left, cut to the column.
  const double x0 = std::max(insets[3] * sx, static_cast<double>(fit.x));
  const double x1 = std::min(fit.drawableWidth - insets[1] * sx, static_cast<double>(fit.x + fit.width));
  const double y0 = std::max(insets[2] * sy, static_cast<double>(fit.y));
  const double y1 = std::min(fit.drawableHeight - insets[0] * sy, static_cast<double>(fit.y + fit.height));
  return {static_cast<float>(x0 - fit.x), static_cast<float>(y0 - fit.y),
          static_cast<float>(std::max(0.0, x1 - x0)), static_cast<float>(std::max(0.0, y1 - y0))};
}

// The canvas fills the window; its drawing buffer has all the device's pixels, so text and
// buttons are drawn sharp. The 3D scene under them is drawn at the renderer's page budget (a
// pixel ratio of 2, at most 1.7 million pixels) and stretched: at 3 a phone would fill 2.25 times
// the pixels for little to see. The page's script sizes the canvas by the same rule before the
// context is made (index.html).
void Refit() {
  emscripten_get_element_css_size(kCanvas, &page->cssWidth, &page->cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  page->drawableWidth = std::max(1, static_cast<int>(std::lround(page->cssWidth * ratio)));
  page->drawableHeight = std::max(1, static_cast<int>(std::lround(page->cssHeight * ratio)));
  page->renderer.SetSceneBudget(page->sceneBudget ? render::PageBudget(ratio) : render::SceneBudget{});
  // Setting a canvas's size reallocates its drawing buffer even when the size is the same; the
  // page made it the right size before the context.
  int width = 0, height = 0;
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  if (width != page->drawableWidth || height != page->drawableHeight)
    emscripten_set_canvas_element_size(kCanvas, page->drawableWidth, page->drawableHeight);
  page->fit = desktop::FitScreen(page->drawableWidth, page->drawableHeight);
  page->safe = SafeArea();
  if (page->world) page->world->SetScreen({page->fit.width, page->fit.height, page->safe});
}

// Page coordinates are CSS pixels from the canvas's top left; the world's from the column's bottom
// left.
engine::Vec2 ToScreen(double x, double y) {
  const double sx = page->fit.drawableWidth / std::max(page->cssWidth, 1.0);
  const double sy = page->fit.drawableHeight / std::max(page->cssHeight, 1.0);
  return page->fit.ToWorld(static_cast<float>(x * sx), static_cast<float>(y * sy));
}

render::FrameInput FrameFor(const engine::Button* held) {
  render::FrameInput input;
  input.pressedButton = held;
  const desktop::ScreenFit& fit = page->fit;
  input.columnX = fit.x, input.columnY = fit.y, input.columnWidth = fit.width,
  input.columnHeight = fit.height;
  if (fit.Pillarboxed()) input.sides = desktop::PillarColour(*page->world);
  return input;
}

// A press, with the canvas button it clicks written down when the page records. Beside the
// column there is nothing to press.
void Press(engine::Vec2 at) {
  if (!page->fit.Shows(at)) return;
  const engine::Button* button = desktop::PointerRouter::ButtonAt(*page->world, at);
  const bool save = button && button->gameObject().name == "Save Sitting Button";
  if (button) {
    if (page->recording) page->recording->Click(button->gameObject().name);
    page->sitting.Click(at);
  }
  page->pointer.Press(*page->world, at);
  if (save) mm_download_sitting(page->sitting.Script().c_str());
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!page->world) return EM_TRUE;
  const engine::Vec2 at = ToScreen(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
    Press(at);
  else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
    page->pointer.Move(at);
  else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0)
    page->pointer.Release(at);
  return EM_TRUE;
}

// The game is single-touch: the first finger down is the pointer until it lifts; others are ignored.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!page->world) return EM_TRUE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const engine::Vec2 at = ToScreen(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && page->touchId < 0) {
      page->touchId = t.identifier;
      Press(at);
    } else if (t.identifier == page->touchId) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        page->pointer.Move(at);
      } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        page->touchId = -1;
        page->pointer.Release(at);
      }
    }
  }
  // Handled here, so the page neither scrolls, zooms nor sends the touch again as a mouse.
  return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  Refit();
  return EM_FALSE;
}

// A hidden tab pauses a match in play, as the pause button would.
void PauseIfPlaying() {
  auto* brain = Vandrel::Core::GameBrain::Instance();
  auto* state = brain ? brain->stateBrain()._currentState : nullptr;
  if (!state || std::string(state->Name()) != "Gameplay") return;
  // Pressed as the player would press it, so that the sitting's script can press it too.
  const headless::Pressable pause = headless::FindPressable(*page->world, "Pause Button");
  if (!pause) return;
  page->sitting.ClickNamed("Pause Button");
  try {
    pause.Press();
  } catch (const std::exception& e) {
    page->world->ReportException("the pause of a hidden page", e);
  }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  page->hidden = e->hidden;
  if (e->hidden && page->world) PauseIfPlaying();
  if (page->audio) page->audio->SetHidden(e->hidden);
  return EM_FALSE;
}

// The page's one bar: the files' bytes filled its first share, and the game's own loading screen,
// drawn under the page's cover, fills the rest; the cover lifts once the menu's scene has drawn.
void ReportLoading() {
  const SceneLoader* loader = page->world->FindFirstObjectOfType<SceneLoader>();
  if (!loader) {
    page->loading = false;
    mm_menu_shown();
    return;
  }
  const engine::Image* bar = loader->fillImage();
  const float fill = bar ? bar->fillAmount() : 0;
  if (fill == page->loadingShown) return;
  page->loadingShown = fill;
  mm_loading(fill);
}

// One fixed step of the game; the last of a displayed frame is drawn.
void Step(bool draw) {
  // What a step stores reaches the browser in one go, at its end; a refused write is tried again
  // then, and a change another tab made is looked at first.
  std::optional<engine::PrefsBatch> stored;
  if (page->store) stored.emplace(*page->store);
  page->pointer.Report(*page->world);
  const bool down = page->pointer.held() && !page->pointer.capturedByCanvas();
  if (page->recording) page->recording->Frame(page->pointer.position(), down);
  page->sitting.Step(*page->world, page->pointer.position(), down);
  page->world->RunFrame(desktop::FixedSteps::kStepSeconds);
  if (draw) {
    const render::FrameInput input = FrameFor(page->pointer.heldButton());
    // An unchanged frame is not drawn: the canvas keeps showing the last one, and the GPU rests.
    const double started = emscripten_get_now();
    if (page->redraw.ShouldDraw(*page->world, page->drawableWidth, page->drawableHeight, input))
      page->renderer.Draw(*page->world, page->drawableWidth, page->drawableHeight, input);
    page->splitDrawMs += emscripten_get_now() - started;
  }
  page->world->EndFrame();
  page->sitting.AfterStep(*page->world, page->runner->sceneName());
}

EM_BOOL Frame(double timeMs, void*) {
  // Each frame runs the steps its wall time owes, at most 0.1 s of game time (see FixedSteps).
  const double wall =
      page->lastTime < 0 ? desktop::FixedSteps::kStepSeconds : (timeMs - page->lastTime) / 1000.0;
  page->lastTime = timeMs;
  // The audio context is made at the second frame: the first one is not kept waiting for it.
  if (page->audio && page->firstFrameDrawn) page->audio->Pump();
  int owed = 0;
  if (Recording* r = page->recording.get()) {
    if (r->hold) {
      if (r->redraw)
        page->renderer.Draw(*page->world, page->drawableWidth, page->drawableHeight, FrameFor(nullptr));
      r->redraw = false;
      return EM_TRUE;
    }
    owed = 1;  // the test's play: one step a frame, as its script says
  } else {
    owed = page->steps.Advance(wall);
  }
  // Another tab read all this one stored and plays on from there: this one stops, rather than
  // play on with values that would no longer be stored.
  if (page->store && page->store->elsewhere()) {
    if (!page->stopped) {
      page->stopped = true;
      if (page->audio) page->audio->SetHidden(true);
      mm_page_elsewhere();
    }
    return EM_FALSE;
  }
  // No step owed (a display faster than the game): the picture shown is still the latest state.
  if (owed == 0) return EM_TRUE;
  const double started = emscripten_get_now();
  for (int i = 0; i < owed; ++i) Step(i == owed - 1);
  page->frameMs += emscripten_get_now() - started;
  ++page->frameCount;
  ++page->splitFrames;
  page->splitSteps += owed;
  if (!page->firstFrameDrawn) {
    page->firstFrameDrawn = true;
    mm_first_frame_drawn();
  }
  if (page->loading) ReportLoading();
  return EM_TRUE;
}

}  // namespace

// For the page's tests: the runner's snapshot of the game now, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_snapshot() {
  static std::string text;
  if (!page || !page->world) return "null";
  headless::SnapshotContext context;
  context.scene = page->runner->sceneName();
  context.progressions = &page->runner->trace().progressions();
  text = headless::TakeSnapshot(context).dump();
  return text.c_str();
}

// For the page's tests, when it records: a snapshot line in the trace (and `dump` in the script),
// the script so far, and the trace so far.
extern "C" EMSCRIPTEN_KEEPALIVE void mm_record_dump() {
  if (!page || !page->recording || !page->runner) return;
  page->recording->FlushIdle();
  page->recording->script += "dump\n";
  std::ostringstream diagnostics;
  page->runner->RunScript("dump\n", diagnostics);
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_record_script() {
  if (!page || !page->recording) return "";
  page->recording->FlushIdle();
  return page->recording->script.c_str();
}
// For the page's tests: the sitting's script so far, as "Save this sitting" downloads it, and the
// steps it holds.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_sitting_script() {
  static std::string text;
  text = page ? page->sitting.Script() : "";
  return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE double mm_sitting_steps() {
  return page ? static_cast<double>(page->sitting.steps()) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_record_trace() {
  static std::string text;
  text = page && page->recording ? page->recording->trace.str() : "";
  return text.c_str();
}
// For the page's tests, when it records: 1 stops the frames (the world is drawn once more, as the
// native screenshot draws it after the script's last frame); 0 lets them run again.
extern "C" EMSCRIPTEN_KEEPALIVE void mm_record_hold(int hold) {
  if (!page || !page->recording) return;
  page->recording->hold = hold != 0;
  page->recording->redraw = hold != 0;
  page->redraw.Invalidate();
  // The held picture is compared with the native program's still of the same state.
  if (hold) page->renderer.ForgetMotion();
}

// For the page's tests: runner commands (`tap area 0`, `until ...`) on the live game and its
// store, to play ahead on the game's clock within one call; the runner's status.
extern "C" EMSCRIPTEN_KEEPALIVE int mm_test_script(const char* script) {
  if (!page || !page->runner || !page->world || page->stopped) return -1;
  return page->runner->RunScript(script, page->problems);
}

// For scripts/web-measure: the mean cost of the game's frames since the last call, in milliseconds
// (update and draw as the page's code sees them; the browser's compositing comes after).
extern "C" EMSCRIPTEN_KEEPALIVE double mm_frame_cost() {
  if (!page || page->frameCount == 0) return 0;
  const double mean = page->frameMs / static_cast<double>(page->frameCount);
  page->frameMs = 0;
  page->frameCount = 0;
  return mean;
}

// For tools/web/crowd-measure.mjs: of the frames since the last call, the mean steps a frame (a slow
// frame plays the steps its wall time owes) and the mean milliseconds a frame of the redraw
// gate and the renderer; the rest of mm_frame_cost is the steps' play.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_frame_split() {
  static std::string text;
  if (!page) return "null";
  const double frames = static_cast<double>(std::max(page->splitFrames, 1LL));
  text = "[" + std::to_string(static_cast<double>(page->splitSteps) / frames) + "," +
         std::to_string(page->splitDrawMs / frames) + "]";
  page->splitFrames = page->splitSteps = 0;
  page->splitDrawMs = 0;
  return text.c_str();
}

// For tools/web/crowd-measure.mjs: an enemy down each road, `rounds` times, as the level's spawner
// sends them; whether the level has a spawner.
extern "C" EMSCRIPTEN_KEEPALIVE int mm_spawn_enemies(int rounds) {
  EnemySpawner* spawner = EnemySpawner::Instance();
  if (!spawner) return 0;
  for (int r = 0; r < rounds; ++r)
    for (int road = 0; road < 3; ++road) spawner->enemySpawn(road);
  return 1;
}

// For tools/web/crowd-measure.mjs: how the moving shapes are drawn (render::Renderer::Moving:
// 0 instanced, 1 in uniform slots, 2 gathered on the CPU), to compare the ways in one page; the
// way drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int mm_set_moving(int way) {
  if (!page) return -1;
  page->renderer.SetMoving(static_cast<render::Renderer::Moving>(std::clamp(way, 0, 2)));
  return static_cast<int>(page->renderer.moving());
}

// For tools/web/dpr-measure.mjs: the 3D scene at the page's budget (1) or at every pixel of the
// buffer (0), to weigh the budget in one page.
extern "C" EMSCRIPTEN_KEEPALIVE void mm_set_scene_budget(int on) {
  if (!page) return;
  page->sceneBudget = on != 0;
  Refit();
}

// For the page's tests: the world's screen, where its column lies in the drawing buffer (x, y from
// the lower left), the buffer's size and the canvas's CSS size, to turn one into the other; the
// pixels the last frame drew its 3D scene at.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_screen() {
  static std::string text;
  const engine::ScreenRect& s = page->safe;
  const desktop::ScreenFit& fit = page->fit;
  text = nlohmann::json{{"world", {fit.width, fit.height}},
                        {"column", {fit.x, fit.y}},
                        {"drawable", {fit.drawableWidth, fit.drawableHeight}},
                        {"css", {page->cssWidth, page->cssHeight}},
                        {"safe", {s.x, s.y, s.width, s.height}},
                        {"scene", {page->renderer.stats().sceneWidth, page->renderer.stats().sceneHeight}}}
             .dump();
  return text.c_str();
}

// For the page's tests: the centre of the active button of that name, in world screen pixels;
// null when there is none on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_button_center(const char* name) {
  static std::string text;
  text = "null";
  if (!page || !page->world) return text.c_str();
  page->world->ForEachObject([&](const engine::GameObject& o) {
    if (o.name != name || !o.activeInHierarchy()) return;
    auto* button = o.GetComponent<engine::Button>();
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (!button || !button->enabled() || !rect) return;
    const engine::ScreenRect r = rect->ScreenRectangle();
    text = nlohmann::json{r.x + r.width / 2, r.y + r.height / 2}.dump();
  });
  return text.c_str();
}

// For the page's tests: the screen point of buy area `index`, as the runner's "tap area" aims.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_area_center(int index) {
  static std::string text;
  text = "null";
  BuyState* board = page && page->world ? BuyState::Instance() : nullptr;
  engine::Camera* camera = board ? engine::Camera::main() : nullptr;
  engine::GameObject* area = camera && index >= 0 ? board->Area(index) : nullptr;
  if (area) {
    const engine::Vec3 p = camera->WorldToScreenPoint(area->transform.position());
    text = nlohmann::json{p.x, p.y}.dump();
  }
  return text.c_str();
}

// For the page's tests: the screen point of road `index`'s slot, where the runner's "drag ... road"
// drops a piece.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mm_road_center(int index) {
  static std::string text;
  text = "null";
  FightList* fights = page && page->world ? FightList::Instance() : nullptr;
  engine::Camera* camera = fights ? engine::Camera::main() : nullptr;
  Roads* road = camera && index >= 0 ? fights->Road(index) : nullptr;
  if (engine::GameObject* slot = road ? road->road.Get() : nullptr) {
    const engine::Vec3 p = camera->WorldToScreenPoint(slot->transform.position());
    text = nlohmann::json{p.x, p.y}.dump();
  }
  return text.c_str();
}

int main() {
  mm_mark("main");
  page = new Page();  // lives as long as the page
  page->log.debug = page->traceLines.debug = mm_page_debugs() != 0;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.antialias = EM_FALSE;  // as the page made it: a multisampled buffer is slow to make
  // The renderer uses WebGL 1 alone; asking the browser for every extension takes a while.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  mm_mark("created");
  if (context <= 0) {
    mm_page_failed("This browser cannot show the game: WebGL is turned off or not supported here.");
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  mm_mark("current");
  Refit();
  mm_mark("context");

  // Before the game boots, so that the menu's music reaches it; it sounds from the first touch on.
  // A recording plays silent, as the runner does: a source's "playing" then reads the same in both.
  if (!mm_page_records()) {
    page->audio = std::make_unique<web::WebAudio>();
    engine::AudioSource::SetPlayer(page->audio.get());
  }

  try {
    page->renderer.Init(render::Renderer::DefaultFontPath());
    mm_mark("renderer");
    headless::RunOptions options;
    options.assetsDir = "/assets";
    options.screenWidth = page->fit.width;
    options.screenHeight = page->fit.height;
    if (mm_page_records()) {
      page->recording = std::make_unique<Recording>();
      options.memory = true;  // the trace's log lines stay in the trace, as natively
    } else {
      options.log = &page->log;
    }
    options.openStore =
        [](std::function<void(std::string_view)> warn) -> std::unique_ptr<engine::PrefsStore> {
      web::BrowserPrefs::Options store;
      store.warn = std::move(warn);
      store.sitting = web::NewSittingToken();
      store.clock = [] { return emscripten_get_now() / 1000.0; };
      auto prefs = std::make_unique<web::BrowserPrefs>(web::OpenLocalStorage(), std::move(store));
      page->store = prefs.get();
      return prefs;
    };
    page->runner =
        std::make_unique<headless::Runner>(options, page->recording ? page->recording->trace : page->trace);
    // The sitting starts from the stored settings as they are before the boot.
    if (page->runner->OpenStore()) {
      const float w = static_cast<float>(options.screenWidth), h = static_cast<float>(options.screenHeight);
      page->sitting.Begin({options.screenWidth, options.screenHeight, {0, 0, w, h}}, options.seed,
                          page->runner->prefs()->All());
    }
    const int status = page->runner->RunScript("boot\n", page->problems);
    page->world = page->runner->world();
    if (status != headless::kOk || !page->world) {
      mm_page_failed("The game could not start; the browser's console says why.");
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "mergemarch: " << e.what() << '\n';
    mm_page_failed("The game could not start; the browser's console says why.");
    return 1;
  }
  Refit();

  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  emscripten_request_animation_frame_loop(Frame, nullptr);
  mm_page_ready();
  return 0;
}
