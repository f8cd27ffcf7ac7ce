/*
 * Builds the scene the core tests run in and gives them the means to step it and to read what
 * happened. SetUp points the resources at a folder of generated assets, resets the global input,
 * device and random state and hooks the log and the trace. Build then creates the objects, wires
 * them to the manager and runs one frame. Frame and Seconds move time on while the hooks and the
 * fake games fill the trace, the logs and the calls, which the query methods filter and Clear
 * empties. TearDown must take the hooks off again, because they point into the test object.
 */
#include "core_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "app/register_all.h"
#include "core/custom_fx.h"
#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "platform/video/video.h"
#include "platform/video/video_player.h"
#include "menus/function_btn.h"
#include "menus/main_lobby.h"
#include "menus/popup_manager.h"
#include "localisation/localized_text.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/input/input.h"
#include "platform/graphics/label.h"
#include "platform/base/log.h"
#include "platform/graphics/resources.h"
#include "platform/input/scroll_list.h"
#include "platform/anim/skeleton_animation.h"
#include "sound/audio_object.h"
#include "sound/sound_manager.h"

namespace fs = std::filesystem;

// Keeps the manager's game type as it is during this call, so a test can tell whether it was set
// before Init. The calls pointer must be set by then.
void FakeGame::Init() {
    gameTypeAtInit = GameManager::Instance()->GameType();
    calls->push_back(label + ".Init");
}

void FakeGame::Close() {
    calls->push_back(label + ".Close");
    GameManager::Instance()->RemoveAllFX();
}

// One press records OnClickBackBtn and then Close, in that order. The optional hook runs last,
// after the game has closed and the lobby has been asked for the game selection.
void FakeGame::OnClickBackBtn() {
    calls->push_back(label + ".OnClickBackBtn");
    Close();
    GameManager::Instance()->OpenMainLobbyGameSelect();
    if (afterBack) afterBack();
}

// The buttons are hidden and locked before the wait, so they are out of reach during the half
// second too. The celebration is started on the manager, not on this game, and so is among the
// sequences that the manager's RemoveAllFX stops.
Sequence FakeGame::Co_OpenResult() {
    GameManager* gm = GameManager::Instance();
    gm->FunctionBtnActive(false);
    gm->SetButtonInActive(true);
    co_await Wait::Seconds{0.5f};
    gm->StartSequence(gm->Co_ResultAniStart());
}

namespace {

// Creates missing folders first. The stream is a temporary that closes at the end of its
// statement, so the file is complete on return.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A quiet 22050 Hz mono 16-bit tone of the given length.
void WriteWav(const fs::path& file, float seconds) {
    const std::uint32_t rate = 22050;
    // Fractions of a sample are cut off. One second gives 22050 samples, which is 44100 bytes of
    // data.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string bytes;
    // WAV numbers are little-endian. Shifting writes the low byte first whatever the host's order:
    // 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus two per sample. One second gives 44136.
    u32(36 + samples * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two-byte samples gives 44100. The block size of 2 and the
    // depth of 16 bits below must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(samples * 2);
    // A square wave that flips every 50 samples, so it repeats every 100, about 220 times a
    // second. The cast keeps the two's complement bits: -300 becomes 0xFED4.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 300 : -300));
    WriteFile(file, bytes);
}

// Only the duration varies. The one bone has no sprite and the animation moves nothing, so tests
// can use it purely as a timer. The number is written with six decimals, 3.6 as 3.600000.
std::string Skeleton(float seconds) {
    return R"({"bones": [{"name": "root", "parent": "", "sprite": "", "x": 0, "y": 0, "rot": 0, "sx": 1, "sy": 1,
               "order": 0}], "animations": {"animation": {"duration": )" +
           std::to_string(seconds) + R"(, "bones": {}}}})";
}

const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 9"><rect width="16" height="9"/></svg>)";

// One row feeds both the WAV file and the catalogue entry of a sound; the id is the file's name as
// well as the catalogue's name and ID.
struct Sound {
    const char* id;
    Share::AudioClipType type;
    float seconds;
    bool loop;
};
constexpr Sound kSounds[] = {
    {"Button", Share::AudioClipType::Effect, 0.2f, false},     {"Result1", Share::AudioClipType::Effect, 1.0f, false},
    {"Result2", Share::AudioClipType::Effect, 1.0f, false},    {"Result3", Share::AudioClipType::Effect, 1.0f, false},
    {"red", Share::AudioClipType::Narration, 0.5f, false},     {"MainBGM", Share::AudioClipType::BGM, 2.0f, true},
    {"SelectBGM", Share::AudioClipType::BGM, 2.0f, true},      {"Game1BGM", Share::AudioClipType::BGM, 2.0f, true},
    {"Game2BGM", Share::AudioClipType::BGM, 2.0f, true},       {"Game3BGM", Share::AudioClipType::BGM, 2.0f, true},
};

// The assets every test reads, written once per test program.
const fs::path& FixtureAssets() {
    // The static makes the files once, on first use. The process id keeps test programs running
    // side by side apart, and remove_all clears what an earlier process with the same id may have
    // left.
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("wobblebus-core-" + std::to_string(::getpid()));
        fs::remove_all(d);
        for (const char* bg : {"Copyright", "Intro", "MainLobby", "orvelBG"}) WriteFile(d / "BG" / (std::string(bg) + ".svg"), kSvg);
        // Thirty effects a tenth of a second apart end at 2.9 s, so 3.6 s lets them all appear.
        // The short one ends at 1.55 s, after the sixteenth, due at 1.5 s.
        WriteFile(d / "skeletons" / "CelebLong.json", Skeleton(3.6f));
        WriteFile(d / "skeletons" / "CelebShort.json", Skeleton(1.55f));
        for (const Sound& s : kSounds) WriteWav(d / "audio" / (std::string(s.id) + ".wav"), s.seconds);
        return d;
    }();
    return dir;
}

// SetUp runs for each test, but the static lets the registration happen only once in the process.
void RegisterOnce() {
    static const bool done = [] {
        RegisterAllComponents();
        return true;
    }();
    (void)done;
}

}  // namespace

void CoreTest::SetUp() {
    RegisterOnce();
    assets = FixtureAssets();
    Resources::SetRoot(assets);
    // The developer's own settings must not leak in: an empty settings folder of the fixture.
    ::setenv("XDG_CONFIG_HOME", (assets / "no-config").c_str(), 1);
    scene.MakeActive();
    Log::SetEcho(false);
    // The text is copied because a string_view does not own its characters. The lambda holds this,
    // so the sink must be gone before the test object is.
    Log::SetSink([this](bool isError, std::string_view text) { logs.emplace_back(isError, std::string(text)); });
    // Stamps each event with the game time at which it was written, which the timing checks
    // compare. The former writer is kept for TearDown.
    previousWriter_ = Trace::SetWriter([this](const TraceEvent& e) { trace.push_back({e, scene.Clock().gameTime}); });
    Input::Reset();
    Device::SetNetworkReachable(false);
    Device::ClearQuit();
    // A fixed seed makes random draws repeat from run to run; a test that replays them sets its
    // own seed.
    Random::Seed(1234);
    // The clip's begin notice is given by the tests themselves unless a test picks a time.
    Video::UseFake(std::nullopt);
}

void CoreTest::TearDown() {
    Trace::SetWriter(std::move(previousWriter_));
    Log::SetSink(nullptr);
    Log::SetEcho(true);
    Device::ClearQuit();
    Device::SetNetworkReachable(false);
    Video::SetBackend({});
}

// Creates the parts first and the manager last, since the manager's fields point at nearly all of
// them. The skeleton's name decides how long the celebration lasts.
void CoreTest::Build(const std::string& celebrationSkeleton) {
    std::string error;

    GameObject& catalogueObj = scene.CreateRoot("AudioCatalogue");
    auto& catalogue = catalogueObj.AddComponent<Share::AudioObject>();
    for (const Sound& s : kSounds) {
        Share::AudioElement e;
        e.Name = s.id;
        e.ID = s.id;
        e.Loop = s.loop;
        e.AudioClipType = s.type;
        e.Clip = AudioClip::FromSceneName(std::string("audio/") + s.id, error);
        catalogue.audioList.push_back(e);
    }
    EXPECT_EQ(error, "");

    canvas = &scene.CreateRoot("Canvas");
    // One unit on the canvas is a hundredth of a world unit, so the 1920 wide background spans
    // 19.2.
    canvas->SetLocalScale({0.01f, 0.01f, 0.01f});
    overlay = &scene.CreateRoot("OverlayCanvas");
    overlay->SetLocalScale({0.01f, 0.01f, 0.01f});

    GameObject& bgObj = canvas->CreateChild("BG");
    bgObj.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
    auto& bg = bgObj.AddComponent<Image>();
    bg.color = {0, 0, 0, 1};

    GameObject& lobbyObj = canvas->CreateChild("MainLobby");
    lobby = &lobbyObj.AddComponent<MainLobby>();
    lobby->PackageSelect = &lobbyObj.CreateChild("PackageSelect");
    lobby->GameSelect = &lobbyObj.CreateChild("GameSelect");
    lobby->GameSelect->InitActive(false);
    GameObject& scrollObj = lobby->PackageSelect->CreateChild("ScrollView");
    scrollObj.rect = UIRect{{1920, 600}, {0.5f, 0.5f}};
    lobby->ScrollView = &scrollObj.AddComponent<ScrollList>();
    lobby->ScrollContent = &scrollObj.CreateChild("Content");
    lobby->ScrollView->content = lobby->ScrollContent;

    GameObject& fbObj = canvas->CreateChild("FunctionBtn");
    buttons = &fbObj.AddComponent<FunctionBtn>();
    backBtn = &fbObj.CreateChild("BackBtn");
    homeBtn = &fbObj.CreateChild("HomeBtn");
    backBtn->rect = UIRect{{150, 150}, {0.5f, 0.5f}};
    homeBtn->rect = UIRect{{150, 150}, {0.5f, 0.5f}};
    // The buttons need both canvases, because they move to the overlay while a video plays.
    buttons->CanvasMain = canvas;
    buttons->CanvasOverLay = overlay;
    buttons->BackBtnObj = backBtn;
    buttons->HomeBtnObj = homeBtn;

    GameObject& popupObj = canvas->CreateChild("PopupManager");
    popups = &popupObj.AddComponent<PopupManager>();
    popups->NormalPopup = &popupObj.CreateChild("NormalPopup");
    popups->NormalPopup->InitActive(false);
    GameObject& msgObj = popups->NormalPopup->CreateChild("Msg");
    msgObj.rect = UIRect{};
    msgObj.AddComponent<Label>();
    popups->msg = &msgObj.AddComponent<LocalizedText>();
    popups->ScreenShotPopup = &popupObj.CreateChild("ScreenShotPopup");
    popups->ScreenShotPopup->InitActive(false);

    GameObject& aniObj = scene.CreateRoot("ResultAni");
    resultAni = &aniObj.AddComponent<SkeletonAnimation>();
    resultAni->skeleton = SkeletonDataRef::FromSceneName(celebrationSkeleton, error);
    EXPECT_EQ(error, "");
    aniObj.InitActive(false);

    fxParent = &scene.CreateRoot("FXParent");
    // The effect parent is moved and scaled so that a spawn must really set the world position.
    fxParent->SetLocalPosition({1.0f, -2.0f, 0});
    // A template of scale 3 needs a local scale of 1.5 under this parent to keep its size in the
    // world.
    fxParent->SetLocalScale({2, 2, 1});

    videoContainer = &scene.CreateRoot("VideoContainer");
    GameObject& playerObj = videoContainer->CreateChild("YTPlayer");
    playerObj.AddComponent<Image>();
    auto& player = playerObj.AddComponent<VideoPlayer>();
    // Only the operations are named here. Their target is the manager's object, which does not
    // exist yet and is filled in further down.
    player.onBegin.operation = "GameManager.StopYoutube";
    player.onFail.operation = "GameManager.YoutubeLoadFailed";
    videoContainer->InitActive(false);

    std::vector<GameObject*> templates;
    // Templates are made in the order of the FXName values, so a value serves directly as the
    // index into the manager's FXList. 8 is the first value without a template.
    for (int i = 0; i < 8; ++i) {
        GameObject& t = scene.Templates().CreateChild(ValueName(static_cast<FXName>(i)));
        // A scale other than 1 makes it visible when CustomFX resets its copy to 1.
        t.SetLocalScale({3, 3, 3});
        // Splashes remove themselves; the celebration's effects stay until cleared.
        if (i >= static_cast<int>(FXName::WATER_YELLOW)) t.AddComponent<CustomFX>().time = 0.5f;
        templates.push_back(&t);
    }

    std::vector<GameBase*> bases;
    for (int i = 0; i < 2; ++i) {
        GameObject& g = scene.CreateRoot("Game" + std::to_string(i));
        games[i] = &g.AddComponent<FakeGame>();
        // Both games write into one list, so the order of calls across them is kept; the label
        // tells them apart.
        games[i]->calls = &calls;
        games[i]->label = "game" + std::to_string(i);
        bases.push_back(games[i]);
    }
    // Index 2 is a valid slot that holds no game.
    bases.push_back(nullptr);

    GameObject& gmObj = scene.CreateRoot("GameManager");
    gm = &gmObj.AddComponent<GameManager>();
    auto& list = gmObj.AddComponent<YoutubeList>();
    gm->mainLobby = lobby;
    gm->functionBtn = buttons;
    gm->Gamebases = bases;
    gm->ResultAni = resultAni;
    gm->BG = &bg;
    gm->FXList = templates;
    gm->FXParent = fxParent;
    gm->YTPlayer = &player;
    player.onBegin.target = &gmObj;
    player.onFail.target = &gmObj;
    gm->YTList = &list;
    gm->AudioObject = {&catalogue};

    // Start runs before the first frame's Update.
    Frame();
    // Drops what start-up recorded, so a test sees only the results of its own steps.
    Clear();
}

// The key is fed before the dispatch and the dispatch comes before the step, so a press takes
// effect within this same frame.
void CoreTest::Frame(bool backKey) {
    if (backKey) Input::FeedBack();
    Input::Dispatch(scene);
    scene.Step(1.0f / 60.0f);
}

void CoreTest::Seconds(float seconds) {
    // Rounds to the nearest whole frame, so a product just short of a whole number loses none:
    // 0.45 s gives 27 frames and 3.7 s gives 222.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

// Joins the operation, id and type that an event has with spaces and leaves out absent ones, as in
// "play Result1".
std::vector<std::string> CoreTest::Sounds() const {
    std::vector<std::string> out;
    for (const auto& t : trace) {
        if (t.event.ev != "sound") continue;
        std::string line;
        if (const auto* op = t.event.Find("op")) line = std::get<std::string>(*op);
        if (const auto* id = t.event.Find("id")) line += " " + std::get<std::string>(*id);
        if (const auto* type = t.event.Find("type")) line += " " + std::get<std::string>(*type);
        out.push_back(line);
    }
    return out;
}

// Returns copies in the order recorded, so a result stays usable after Clear.
std::vector<TracedEvent> CoreTest::Events(const std::string& ev) const {
    std::vector<TracedEvent> out;
    for (const auto& t : trace)
        if (t.event.ev == ev) out.push_back(t);
    return out;
}

std::vector<std::string> CoreTest::Errors() const {
    std::vector<std::string> out;
    for (const auto& [isError, text] : logs)
        if (isError) out.push_back(text);
    return out;
}

// Empties only the records. The scene, its clock and living effects carry on, so EffectCount is
// not reset.
void CoreTest::Clear() {
    trace.clear();
    logs.clear();
    calls.clear();
}

// Valid only after Build, which sets the parent. Counts direct children, one for each effect copy.
std::size_t CoreTest::EffectCount() const { return fxParent->ChildCount(); }

// Compares whole entries: "play" does not match "play Result1".
bool CoreTest::Contains(const std::vector<std::string>& list, const std::string& item) const {
    return std::find(list.begin(), list.end(), item) != list.end();
}
