// A monkey plays the real game: seeded random taps on what is shown and anywhere, drags of
// pieces and across the screen, back and home, pauses, with the network off and on. After every
// frame the screen state it shows must be a row of the state table below, reached by an allowed
// step from the state before; after every event the game's own rules must still hold; the heap
// must stay flat once every screen has been seen. A second, shorter run draws as it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_painter_manager.h"
#include "games/fill/fill_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "guard.h"
#include "localisation/localized_text.h"
#include "menus/function_btn.h"
#include "menus/main_lobby.h"
#include "menus/popup_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/gallery/gallery.h"
#include "platform/graphics/screen.h"
#include "platform/input/button.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera.h"
#include "platform/video/video_player.h"
#include "sound/sound_manager.h"
#include "support/engine_scene.h"
#include "support/game_scene.h"

namespace {

// The screen states; the quit question is drawn over S1 to S4 and is watched apart.
enum class S { S1 = 1, S2, S3, S4, S5, S6, S7, S8, S9 };
constexpr int kStates = 9;

const char* Name(S s) {
    static constexpr std::array<const char*, kStates> names{
        "S1 opening clip", "S2 notice", "S3 title", "S4 lobby packages", "S5 package chosen",
        "S6 lobby games",  "S7 game",   "S8 result", "S9 reward clip"};
    return names[static_cast<std::size_t>(s) - 1];
}

// Which music may sound: none of the five, the lobby's, the games' selection music, the open
// game's (its selection music on a game's own first screen), or none of the lobby's.
enum class Music { Silent, Main, Select, Game, NotLobby };

struct Row {
    S state;
    bool package, game;  // a package is chosen, a game is open
    bool lock, video;    // the input lock, the reward clip flag
    bool back, home;     // the function buttons shown
    bool overlay;        // the buttons on the overlay canvas
    Music music;
};

// The game's screen table. The buttons start hidden (scene data) and are unchanged until the
// lobby; the drawing game's capture hides them for its moment (checked apart).
constexpr std::array<Row, kStates> kTable{{
    {S::S1, false, false, false, false, false, false, false, Music::Silent},
    {S::S2, false, false, false, false, false, false, false, Music::Silent},
    {S::S3, false, false, false, false, false, false, false, Music::Main},
    {S::S4, false, false, false, false, true, false, false, Music::Main},
    {S::S5, true, false, true, false, true, false, false, Music::Main},
    {S::S6, true, false, false, false, true, false, false, Music::Select},
    {S::S7, true, true, false, false, true, true, false, Music::Game},
    {S::S8, true, true, true, false, false, false, false, Music::NotLobby},
    {S::S9, true, true, false, true, true, true, true, Music::NotLobby},
}};
static_assert(std::ranges::all_of(std::array{0, 1, 2, 3, 4, 5, 6, 7, 8},
                                  [](int i) { return static_cast<int>(kTable[static_cast<std::size_t>(i)].state) == i + 1; }),
              "the table is in state order");

// The allowed steps between two observed states. `net`: the network must be off (0) or on (1)
// at the step, -1 either; `shape`: the open game must be the shape game (1), one of the two
// picture games, which step back to their own first screen (0), -1 any.
struct Step {
    S from, to;
    int net, shape;
};
constexpr std::array kSteps{
    Step{S::S1, S::S2, -1, -1}, Step{S::S2, S::S3, -1, -1}, Step{S::S3, S::S4, -1, -1},
    Step{S::S4, S::S5, -1, -1}, Step{S::S5, S::S6, -1, -1}, Step{S::S6, S::S4, -1, -1},
    Step{S::S6, S::S7, -1, -1}, Step{S::S7, S::S4, -1, -1}, Step{S::S7, S::S6, -1, -1},
    Step{S::S7, S::S8, -1, -1}, Step{S::S8, S::S9, 1, -1},  Step{S::S8, S::S6, 0, 1},
    Step{S::S8, S::S7, 0, 0},   Step{S::S9, S::S4, -1, -1}, Step{S::S9, S::S6, -1, 1},
    Step{S::S9, S::S7, -1, 0},
};

constexpr std::array<const char*, 5> kMusic{"MainBGM", "SelectBGM", "Game1BGM", "Game2BGM", "Game3BGM"};

struct Observed {
    S state = S::S1;
    bool question = false;
    int game = -1;     // the shown game's controller
    int package = -1;  // the package value while one is chosen
};

class Monkey : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        gm_ = &Comp<GameManager>("GameManager");
        lobby_ = &Comp<MainLobby>("Canvas/MainLobby");
        buttons_ = &Comp<FunctionBtn>("Canvas/FunctionBtn");
        popups_ = &Comp<PopupManager>("Canvas/PopupManager");
        shape_ = &Comp<ChangeManager>("Canvas/ChangeManager");
        fill_ = &Comp<FillManager>("Canvas/FillManager");
        draw_ = &Comp<DrawManager>("Canvas/DrawManager");
        painters_ = &Comp<SamplePainterManager>("Canvas/DrawManager/InGame/PainterManager");
        clip_ = &Obj("Canvas/IntroVideo");
        notice_ = &Obj("Canvas/CopyRight");
        title_ = &Obj("Canvas/Intro");
        penHolder_ = &Obj("Canvas/DrawManager/InGame/Pens");
        painter_ = &Obj("Canvas/DrawManager/InGame/PainterManager/Painter");
        video_ = &Obj("OverlayCanvas/VideoContainer");
        games_ = {&shape_->gameObject(), &fill_->gameObject(), &draw_->gameObject()};
        // The drawing game's camera reads the screen through a headless renderer and saves
        // into a folder of the test's own.
        oldPictures_ = Gallery::SetPicturesFolder(pictures_.path());
        oldReader_ = Screen::SetReader([this] { return renderer_ ? renderer_->ReadFrame(scene) : nullptr; });
        UseScreen(1920, 1080);
    }

    void TearDown() override {
        Screen::SetReader(std::move(oldReader_));
        Gallery::SetPicturesFolder(oldPictures_);
        renderer_.reset();
        GameSceneTest::TearDown();
    }

    void UseScreen(int width, int height) {
        renderer_ = std::make_unique<Renderer>(Renderer::Options{.headless = true, .width = width, .height = height});
        ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
        renderer_->Draw(scene);  // the camera follows this screen
    }

    std::size_t SavedPictures() const {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pictures_.path())) n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    void AfterFrame() override {
        ++frames_;
        if (!violation_.empty()) return;
        if (music_.empty() && Share::SoundManager::HasRegistry()) {
            for (const char* id : kMusic) {
                const auto element = Share::SoundManager::GetAudioElement(id);
                music_.emplace_back(element ? element->audioSource : Ref<AudioSource>{});
            }
        }
        std::string v = Watch();
        if (v.empty()) v = ShapeRules();
        if (v.empty()) v = PainterRules();
        if (!v.empty()) violation_ = "frame " + std::to_string(frames_) + ": " + v;
    }

    // The screen state as the scene shows it, then its row and the step that led to it.
    std::string Watch() {
        std::vector<S> screens;
        int game = -1;
        if (clip_ && clip_->ActiveInHierarchy()) screens.push_back(S::S1);
        if (notice_->ActiveInHierarchy()) screens.push_back(S::S2);
        if (title_->ActiveInHierarchy()) screens.push_back(S::S3);
        const bool lobbyShown = lobby_->gameObject().ActiveInHierarchy();
        const bool packages = lobbyShown && lobby_->PackageSelect->ActiveSelf();
        const bool gameChoice = lobbyShown && lobby_->GameSelect->ActiveSelf();
        if (lobbyShown && packages == gameChoice) return "the lobby shows both of its screens or neither";
        if (packages) screens.push_back(gm_->ButtonInActive() ? S::S5 : S::S4);
        if (gameChoice) screens.push_back(S::S6);
        for (int g = 0; g < 3; ++g)
            if (games_[static_cast<std::size_t>(g)]->ActiveInHierarchy()) {
                game = g;
                screens.push_back(video_->ActiveSelf() ? S::S9 : gm_->ButtonInActive() ? S::S8 : S::S7);
            }
        if (screens.size() != 1) return std::to_string(screens.size()) + " screens shown at once";

        Observed now{screens[0], popups_->NormalPopup->ActiveSelf(), game,
                     IsPackage(gm_->PackageType()) ? static_cast<int>(gm_->PackageType()) : -1};
        if (std::string v = CheckRow(now); !v.empty()) return std::string(Name(now.state)) + ": " + v;
        if (std::string v = CheckStep(now); !v.empty()) return v;
        seenStates_.insert(now.state);
        if (now.question) sawQuestion_ = true;
        last_ = now;
        return {};
    }

    std::string CheckRow(const Observed& now) const {
        const Row& row = kTable[static_cast<std::size_t>(now.state) - 1];
        const bool package = gm_->PackageType() != PackageType::NONE;
        const bool open = gm_->GameType() != GameType::NONE;
        if (package != row.package) return std::string("a package ") + (package ? "is" : "is not") + " chosen";
        if (open != row.game) return std::string("a game ") + (open ? "is" : "is not") + " open";
        if (open && static_cast<int>(gm_->GameType()) != now.game)
            return "game " + std::to_string(static_cast<int>(gm_->GameType())) + " open on the screen of game " +
                   std::to_string(now.game);
        if (gm_->ButtonInActive() != row.lock) return "input lock " + std::to_string(gm_->ButtonInActive());
        if (gm_->YoutubePlaying() != row.video) return "clip flag " + std::to_string(gm_->YoutubePlaying());
        // The drawing game's capture hides the pens and both buttons while it takes the picture.
        const bool capture = now.state == S::S7 && now.game == 2 && !penHolder_->ActiveSelf();
        if (buttons_->BackBtnObj->ActiveSelf() != (row.back && !capture)) return "back button shown wrong";
        if (buttons_->HomeBtnObj->ActiveSelf() != (row.home && !capture)) return "home button shown wrong";
        const GameObject* canvas = buttons_->gameObject().Parent();
        if (canvas != (row.overlay ? buttons_->CanvasOverLay : buttons_->CanvasMain)) return "buttons on the wrong canvas";
        if (now.question) {
            if (static_cast<int>(now.state) > static_cast<int>(S::S4)) return "the quit question is open";
            if (popups_->msg->key != "game_quit") return "the question asks " + popups_->msg->key;
        }
        if (now.state == S::S5) {
            const SkeletonAnimation* chosen = lobby_->PackageSpine[static_cast<std::size_t>(now.package)];
            if (chosen->CurrentAnimation() != "select") return "the chosen character plays " + chosen->CurrentAnimation();
        }
        return CheckMusic(now, row.music);
    }

    std::string CheckMusic(const Observed& now, Music rule) const {
        if (music_.empty()) return {};
        std::vector<bool> on;
        for (const Ref<AudioSource>& m : music_) on.push_back(m && m->IsPlaying());
        std::vector<bool> want(kMusic.size(), false);
        switch (rule) {
            case Music::Silent: break;
            case Music::Main: want[0] = true; break;
            case Music::Select: want[1] = true; break;
            case Music::Game: {
                const GameObject* firstScreen = now.game == 1 ? fill_->SelectPictureObj : now.game == 2 ? draw_->SelectPictureObj : nullptr;
                want[firstScreen && firstScreen->ActiveSelf() ? 1 : static_cast<std::size_t>(now.game) + 2] = true;
                break;
            }
            case Music::NotLobby:
                // The open game's own music may still play until the celebration stops it.
                want[static_cast<std::size_t>(now.game) + 2] = on[static_cast<std::size_t>(now.game) + 2];
                break;
        }
        for (std::size_t i = 0; i < kMusic.size(); ++i)
            if (on[i] != want[i]) return std::string(kMusic[i]) + (on[i] ? " plays" : " is silent");
        return {};
    }

    std::string CheckStep(const Observed& now) {
        const bool quit = Device::QuitRequested();
        if (quit) {
            // Only the question's OK quits; the question stays up as the app goes.
            if (!last_.question || !now.question) return "the game quit without the question";
            ++quits_;
            Device::ClearQuit();
        }
        if (last_.game >= 0 && now.game >= 0 && last_.game != now.game) return "one game turned into another";
        const auto chosen = [](S s) { return static_cast<int>(s) >= static_cast<int>(S::S5); };
        if (chosen(last_.state) && chosen(now.state) && last_.package != now.package) return "the package changed";
        if (now.state == last_.state) return {};
        const std::string step = std::string(Name(last_.state)) + " -> " + Name(now.state);
        // Only the intro's timers move the screen below an open question.
        if (last_.question && now.question && last_.state != S::S1 && last_.state != S::S2)
            return step + " below the quit question";
        const int net = Device::NetworkReachable() ? 1 : 0;
        const int shape = last_.game == 0 ? 1 : 0;
        const bool allowed = std::any_of(kSteps.begin(), kSteps.end(), [&](const Step& s) {
            return s.from == last_.state && s.to == now.state && (s.net < 0 || s.net == net) && (s.shape < 0 || s.shape == shape);
        });
        if (!allowed)
            return step + " (network " + std::to_string(net) + ", game " + std::to_string(last_.game) + ")";
        steps_.insert({static_cast<int>(last_.state), static_cast<int>(now.state)});
        if (last_.state == S::S9 && quietEvent_) ++clipsTimedOut_;
        return {};
    }

    // The shape game's pieces: none free and placed at once, at most one free or held, the
    // pieces before the one in play all placed, and none left once the game is closed.
    std::string ShapeRules() const {
        const auto& pieces = shape_->HouseObjectList();
        if (!shape_->gameObject().ActiveInHierarchy())
            return pieces.empty() ? std::string{} : std::to_string(pieces.size()) + " house pieces outlive the game";
        int loose = 0;
        std::vector<const ChangeObject*> all{shape_->CarObject};
        for (const Ref<ChangeObject>& p : pieces) {
            if (!p) return "a house piece is gone from the list";
            all.push_back(p.get());
        }
        for (const ChangeObject* p : all) {
            if (p->Correct() && p->WantsPointer()) return p->gameObject().Path() + " is free and placed";
            if (!p->Correct() && p->WantsPointer()) ++loose;
        }
        if (loose > 1) return std::to_string(loose) + " pieces free at once";
        const int n = shape_->HouseNum();
        if (static_cast<int>(pieces.size()) != n && static_cast<int>(pieces.size()) != n + 1)
            return std::to_string(pieces.size()) + " house pieces with " + std::to_string(n) + " coloured";
        for (int i = 0; i < n && i < static_cast<int>(pieces.size()); ++i)
            if (!pieces[static_cast<std::size_t>(i)]->Correct()) return "coloured piece " + std::to_string(i) + " is not placed";
        if (!pieces.empty() && !shape_->CarObject->Correct()) return "house pieces while the car is not placed";
        return {};
    }

    // One selected painter at most: the router's own, or none.
    std::string PainterRules() const {
        const PainterElement* s = painters_->Selected();
        const auto& all = painters_->m_ArrPainter;
        if (s && (all.empty() || s < all.data() || s >= all.data() + all.size())) return "a selected painter not the router's own";
        return {};
    }

    // What is shown and takes a press: buttons and the shape game's pieces.
    std::vector<const GameObject*> Pressable() const {
        std::vector<const GameObject*> out;
        scene.Visit([&](GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (const Button* b = o.GetComponent<Button>(); b && b->interactable) out.push_back(&o);
            else if (o.GetComponent<ChangeObject>()) out.push_back(&o);
        });
        return out;
    }

    Vec2 RandomPoint() {
        const Camera& c = Camera::Main();
        std::uniform_real_distribution<float> x(0, static_cast<float>(c.ScreenWidth())), y(0, static_cast<float>(c.ScreenHeight()));
        return {x(rng), y(rng)};
    }

    template <class T>
    const T& Pick(const std::vector<T>& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    }

    // A monkey that taps and drags anything, presses back and home and waits.
    void Chaos() {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (kind < 50) {
            const auto targets = Pressable();
            if (!targets.empty()) return Tap(*Pick(targets));
            quietEvent_ = true;
            return Run(0.2f);
        }
        if (kind < 65) {  // a tap anywhere, held for a frame or a few
            const Vec2 at = RandomPoint();
            const int held = std::uniform_int_distribution<int>(1, 4)(rng);
            for (int i = 0; i < held; ++i) {
                Input::FeedPointer(at, true);
                Frame();
            }
            Input::FeedPointer(at, false);
            return Frame();
        }
        if (kind < 85) {  // a drag, from something shown when there is one
            const auto targets = Pressable();
            const Vec2 from = !targets.empty() && kind < 78 ? ScreenOf(*Pick(targets)) : RandomPoint();
            return Drag(from, RandomPoint(), std::uniform_int_distribution<int>(1, 8)(rng));
        }
        if (kind < 90) return BackKey();
        if (kind < 94) {  // home, when it is shown
            if (buttons_->HomeBtnObj->ActiveInHierarchy()) return Tap(*buttons_->HomeBtnObj);
            return Frame();
        }
        quietEvent_ = true;
        Run(std::uniform_real_distribution<float>(0.1f, 1.5f)(rng));  // the sequences play out
    }

    // A monkey that stays in its game: it never leaves by back or home but during a clip, and
    // drags the shape game's pieces onto the pools, so that games get finished.
    void Player() {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (last_.state == S::S9 && kind < 15) {
            if (kind < 10) return BackKey();
            return Tap(*buttons_->HomeBtnObj);
        }
        std::vector<const GameObject*> targets = Pressable();
        std::erase_if(targets, [&](const GameObject* o) { return o->Parent() == &buttons_->gameObject(); });
        if (kind < 55) {
            if (!targets.empty()) return Tap(*Pick(targets));
            quietEvent_ = true;
            return Run(0.2f);
        }
        if (kind < 85 && painter_->ActiveInHierarchy()) return Scribble();
        if (kind < 85) {
            const GameObject* from = targets.empty() ? nullptr : Pick(targets);
            Vec2 to = RandomPoint();
            if (from && from->GetComponent<ChangeObject>() && kind < 80) {
                const GameObject* pool = Pick(shape_->CarStartPos);
                to = Camera::Main().WorldToScreen(pool->Position());
            }
            return Drag(from ? ScreenOf(*from) : RandomPoint(), to, std::uniform_int_distribution<int>(2, 10)(rng));
        }
        quietEvent_ = true;
        Run(std::uniform_real_distribution<float>(0.1f, 1.5f)(rng));
    }

    // A child at the keyboard, or a cat on it: one to three keys at once, each let go the next
    // frame, now and then Space and an arrow held down together for a while; every key is up
    // again when the event ends. The input mode changes now and then too.
    void Keys() {
        using Focus::Key;
        static constexpr Key kAll[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Next, Key::Previous, Key::Press, Key::Back};
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (kind < 2) {
            static constexpr Focus::Mode kModes[] = {Focus::Mode::Pointer, Focus::Mode::Keys, Focus::Mode::ScanOne, Focus::Mode::ScanTwo};
            Focus::SetMode(kModes[std::uniform_int_distribution<int>(0, 3)(rng)]);
            Focus::SetScanSeconds(std::uniform_real_distribution<float>(0.5f, 2)(rng));
            return Frame();
        }
        std::uniform_int_distribution<int> any(0, 7);
        if (kind < 12) {
            // Keys never back out: held so long as the painting or a carry goes on.
            const Key arrow = kAll[std::uniform_int_distribution<int>(0, 3)(rng)];
            Focus::FeedKey(Key::Press, true);
            Focus::FeedKey(arrow, true);
            keys_ += 2;
            for (int i = 0, n = std::uniform_int_distribution<int>(2, 40)(rng); i < n; ++i) Frame();
            Focus::FeedKey(arrow, false);
            Focus::FeedKey(Key::Press, false);
            return Frame();
        }
        std::vector<Key> down;
        for (int i = 0, n = std::uniform_int_distribution<int>(1, 3)(rng); i < n; ++i) {
            down.push_back(kAll[static_cast<std::size_t>(any(rng))]);
            Focus::FeedKey(down.back(), true);
            ++keys_;
        }
        Frame();
        for (const Key k : down) Focus::FeedKey(k, false);
        Frame();
        // A carry under way is dropped where the focus is, as a child lets go of the key.
        if (Focus::Carrying() && kind < 40) {
            Focus::FeedKey(Key::Press, true);
            Frame();
            Focus::FeedKey(Key::Press, false);
            ++keys_;
        }
        Frame();
        // A swept stroke (scanning on the painting) paints on for a few frames by itself.
        for (int i = 0; i < 30 && painters_->Selected(); ++i) Frame();
        if (kind >= 95) {
            quietEvent_ = true;
            Run(std::uniform_real_distribution<float>(0.1f, 1.0f)(rng));
        }
    }

    // Paint over the drawing game's picture: a press on it, then a frame at each of a few
    // points across it.
    void Scribble() {
        const Vec2 centre = ScreenOf(*painter_);
        const Vec2 half{0.3f * static_cast<float>(Camera::Main().ScreenWidth()), 0.35f * static_cast<float>(Camera::Main().ScreenHeight())};
        std::uniform_real_distribution<float> u(-1, 1);
        Input::FeedPointer(centre, true);
        Frame();
        for (int i = 0, n = std::uniform_int_distribution<int>(5, 30)(rng); i < n; ++i) {
            Input::FeedPointer({centre.x + half.x * u(rng), centre.y + half.y * u(rng)}, true);
            Frame();
        }
        Input::FeedPointer(centre, false);
        Frame();
    }

    // The rules that hold between events; an empty string while they do.
    std::string Violation() const {
        const GameManager* gm = GameManager::Instance();
        if (!gm) return "the game manager is gone";
        const int game = static_cast<int>(gm->GameType()), package = static_cast<int>(gm->PackageType());
        if (game < 0 || game > static_cast<int>(GameType::NONE)) return "game type " + std::to_string(game);
        if (!((package >= 0 && package <= 4) || gm->PackageType() == PackageType::NONE)) return "package type " + std::to_string(package);
        // The pointer is up between events: the router has let go of its painter.
        if (painters_->Selected()) return "the router holds a painter with the pointer up";
        return {};
    }

    std::size_t ObjectCount() const {
        std::size_t n = 0;
        scene.Visit([&](GameObject&) { ++n; });
        return n;
    }

    // Short excerpts, so that clips also end by themselves between the monkey's taps.
    void ShortClips() {
        for (std::size_t i = 0; i < gm_->YTList->ranUTimeist.size(); ++i) gm_->YTList->ranUTimeist[i] = 2 + static_cast<int>(i % 3);
    }

    // `count` random events: the network off and on by turns of 5,000, the two monkeys by turns
    // of 2,000; with `draw`, the screen is drawn after every third event.
    void Play(int count, bool draw, bool keys = false) {
        Run(1);
        ShortClips();
        const std::size_t startObjects = ObjectCount();
        std::size_t mostObjects = startObjects;
        std::vector<long> heap;  // megabytes, every 1,000 events
        for (int i = 0; i < count; ++i) {
            Device::SetNetworkReachable((i / 5000) % 2 == 1);
            quietEvent_ = false;
            if (keys) Keys();
            else if ((i / 2000) % 2 == 0) Chaos();
            else Player();
            if (draw && i % 3 == 0) renderer_->Draw(scene);
            ASSERT_TRUE(violation_.empty()) << "event " << i << ": " << violation_;
            const std::string v = Violation();
            ASSERT_TRUE(v.empty()) << "event " << i << ": " << v;
            seen_.insert({static_cast<int>(gm_->PackageType()), static_cast<int>(gm_->GameType())});
            if (i % 1000 == 0) {
                // What the fixture records of the trace and the log grows with play; the game must not.
                events.clear();
                logLines.clear();
                mostObjects = std::max(mostObjects, ObjectCount());
                ASSERT_LT(mostObjects, startObjects * 2 + 200) << "event " << i << ": objects pile up";
                heap.push_back(hardening::HeapMegabytes());
            }
        }
        // A capture or a clip holds pictures for a moment; what the game keeps raises the floor.
        // The floor of the second fifth, once every screen has been seen, against the last fifth's.
        const auto floor = [&](std::size_t fifth) {
            const std::size_t n = heap.size();
            return *std::min_element(heap.begin() + static_cast<std::ptrdiff_t>(n * fifth / 5),
                                     heap.begin() + static_cast<std::ptrdiff_t>(n * (fifth + 1) / 5));
        };
        EXPECT_LT(floor(4) - floor(1), 32) << "memory grows as the monkey plays";
        std::string lines;
        for (const std::string& e : errors) lines += e + "\n";
        EXPECT_TRUE(errors.empty()) << errors.size() << " error lines:\n" << lines;
    }

    std::mt19937 rng{20261224};
    GameManager* gm_ = nullptr;
    MainLobby* lobby_ = nullptr;
    FunctionBtn* buttons_ = nullptr;
    PopupManager* popups_ = nullptr;
    ChangeManager* shape_ = nullptr;
    FillManager* fill_ = nullptr;
    DrawManager* draw_ = nullptr;
    SamplePainterManager* painters_ = nullptr;
    Ref<GameObject> clip_;  // destroyed when the clip is over
    GameObject* notice_ = nullptr;
    GameObject* title_ = nullptr;
    GameObject* penHolder_ = nullptr;
    GameObject* painter_ = nullptr;
    GameObject* video_ = nullptr;
    std::array<GameObject*, 3> games_{};
    std::vector<Ref<AudioSource>> music_;  // by kMusic
    TempDir pictures_;
    std::filesystem::path oldPictures_;
    Screen::Reader oldReader_;
    std::unique_ptr<Renderer> renderer_;

    long frames_ = 0;
    long keys_ = 0;  // the keys pressed
    bool quietEvent_ = false;  // the current event feeds no input
    Observed last_;
    std::string violation_;
    std::set<S> seenStates_;
    std::set<std::pair<int, int>> steps_;
    std::set<std::pair<int, int>> seen_;  // (package, game) pairs reached
    bool sawQuestion_ = false;
    int quits_ = 0;
    int clipsTimedOut_ = 0;
};

TEST_F(Monkey, HundredThousandRandomEventsKeepTheStateTableAndLeakNothing) {
    const std::size_t failedSaves = Gallery::FailedSaves();
    Play(100'000, false);
    if (HasFatalFailure()) return;
    // Every state, the question and its OK, and the steps that only the network, the clip's
    // own timer and the picture games take, were reached.
    for (int s = 1; s <= kStates; ++s) EXPECT_TRUE(seenStates_.contains(static_cast<S>(s))) << "never in " << Name(static_cast<S>(s));
    EXPECT_TRUE(sawQuestion_);
    EXPECT_GT(quits_, 0) << "the question's OK was never pressed";
    for (const auto& [from, to] : {std::pair{8, 9}, {8, 6}, {8, 7}, {9, 4}, {9, 6}, {9, 7}})
        EXPECT_TRUE(steps_.contains({from, to})) << "never stepped S" << from << " -> S" << to;
    EXPECT_GT(clipsTimedOut_, 0) << "no clip ended by its own time";
    EXPECT_GT(SavedPictures(), 0u) << "no painting was saved";
    EXPECT_EQ(Gallery::FailedSaves(), failedSaves);
    std::set<int> games;
    for (const auto& [package, game] : seen_) games.insert(game);
    for (const GameType g : {GameType::JIGSAW_PUZZLE, GameType::HIDDEN_CATCH, GameType::MATCH_SHAPE, GameType::NONE})
        EXPECT_TRUE(games.contains(static_cast<int>(g))) << "never reached game " << static_cast<int>(g);
}

// A hundred thousand random keys, the network off and on: the same state table and rules, with
// the keys' focus going wherever a finger could, in every input mode.
TEST_F(Monkey, AHundredThousandRandomKeysKeepTheStateTable) {
    int events = 0;
    Run(1);
    while (keys_ < 100'000 && !HasFatalFailure()) {
        Play(5'000, false, true);
        events += 5'000;
    }
    if (HasFatalFailure()) return;
    EXPECT_GE(keys_, 100'000);
    for (const S s : {S::S4, S::S6, S::S7}) EXPECT_TRUE(seenStates_.contains(s)) << "the keys never reached " << Name(s);
    std::set<int> games;
    for (const auto& [package, game] : seen_) games.insert(game);
    EXPECT_GE(games.size(), 3u) << "the keys opened " << games.size() - 1 << " of the three games";
}

// Drawing every third event's frame, at a small screen, takes the drawing paths through every
// screen the monkey reaches.
TEST_F(Monkey, TenThousandEventsDrawnKeepTheRules) {
    UseScreen(480, 270);
    Play(10'000, true);
    if (HasFatalFailure()) return;
    for (int s = 1; s <= kStates; ++s) EXPECT_TRUE(seenStates_.contains(static_cast<S>(s))) << "never in " << Name(static_cast<S>(s));
}

}  // namespace
