/*
 * Drives the fill game inside the full scene and records what it does. SetUp puts a recorder in
 * front of the scene's trace writer, so each event lands in `timed` with its game time, and the
 * sound and event queries read that list afterwards. A test normally calls OpenFill, UseStage,
 * OpenPicture and FinishOpening in this order, because a replaced stage must be in the data before
 * its thumbnail is tapped. After that it presses pens and reads the times.
 */
#include "fill/fill_fixture.h"

#include <algorithm>

#include "core/game_manager.h"
#include "games/fill/fill_data.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/graphics/sprite_renderer.h"

namespace fill_test {

PartsData Part(Color right, std::vector<Color> offered) { return PartsData{right, std::move(offered)}; }

StageData Stage(int all, std::vector<PartsData> parts) {
    StageData s;
    s.AllCount = all;
    // Counted before the list is moved away on the next line; afterwards `parts` can no longer be
    // relied on for its size.
    s.ChangeCount = static_cast<int>(parts.size());
    s.PartsColorData = std::move(parts);
    return s;
}

void FillGame::SetUp() {
    GameSceneTest::SetUp();
    // A fatal failure in the base SetUp returns here normally, so without this check the code
    // below would work on a scene that may not exist.
    if (HasFatalFailure()) return;
    // Every event also with its time; the fixture's own list stays as it was.
    Trace::Writer inner = Trace::SetWriter({});
    // Passes every event on to the writer that was there before, so the base fixture's own records
    // keep filling.
    Trace::SetWriter([this, inner](const TraceEvent& e) {
        timed.push_back({Now(), e});
        if (inner) inner(e);
    });
    Frame();  // the game manager starts
    gm = GameManager::Instance();
    fm = &Comp<FillManager>("Canvas/FillManager");
    ASSERT_NE(gm, nullptr);
}

double FillGame::Now() const { return scene.Clock().gameTime; }

void FillGame::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    // The condition is tested before each frame, so nothing runs if it already holds. A timeout
    // ends the loop silently; callers have to check the result themselves.
    for (const double end = Now() + maxSeconds; !done() && Now() < end;) Frame();
}

void FillGame::OpenFill(PackageType package) {
    gm->SelectPackage(package);
    gm->OpenGame(1);
    Frame();
}

void FillGame::UseStage(PackageType package, int num, StageData stage) {
    FillData& d = *fm->Data;
    // Indexed by the numeric value of PackageType, so the order must match the enum, tuvak as 0 up
    // to fennik as 4.
    std::vector<StageData>* lists[] = {&d.Tuvaklist, &d.Orvellist, &d.Quindolist, &d.Sabrellist, &d.Fenniklist};
    // at() throws for a picture the package does not have: a stage can be replaced here but not
    // added.
    lists[static_cast<std::size_t>(package)]->at(static_cast<std::size_t>(num)) = std::move(stage);
}

double FillGame::OpenPicture(int num) {
    GameObject& thumb = Obj("Canvas/FillManager/SelectPicture/Thumbs/Thumb_" + std::to_string(num));
    Tap(thumb);  // the button fires on the release, in the second frame
    return Now() - kDt;
}

void FillGame::FinishOpening() {
    // The pens' holder becomes active at the very end of the opening, which makes it the sign that
    // the first part is ready. 12 s leaves room for the egg's animation.
    RunUntil([this] { return PensHolder().ActiveSelf(); }, 12);
    ASSERT_TRUE(PensHolder().ActiveSelf()) << "the pens never came up";
}

FillPen& FillGame::Pen(int i) const { return *fm->Pens.at(static_cast<std::size_t>(i)); }

SpriteRenderer& FillGame::PartAt(int k) const { return *fm->PartList().at(static_cast<std::size_t>(k)); }

// The pens share one parent, and the game shows or hides them together through it.
GameObject& FillGame::PensHolder() const { return *Pen(0).gameObject().Parent(); }

bool FillGame::Shown(const std::string& path) const { return Obj(path).ActiveSelf(); }

int FillGame::PenWith(Color color) const {
    for (int i = 0; i < static_cast<int>(fm->Pens.size()); ++i)
        if (Pen(i).gameObject().ActiveSelf() && Pen(i).CurrentColor() == color) return i;
    return -1;
}

int FillGame::PenWithout(Color color) const {
    for (int i = 0; i < static_cast<int>(fm->Pens.size()); ++i)
        if (Pen(i).gameObject().ActiveSelf() && !(Pen(i).CurrentColor() == color)) return i;
    return -1;
}

void FillGame::Press(int i) { Tap(Pen(i).gameObject()); }

std::vector<double> FillGame::SoundTimes(const std::string& id) const {
    std::vector<double> out;
    for (const Timed& x : timed) {
        if (x.e.ev != "sound" || StringMember(x.e, "id") != id) continue;
        const std::string op = StringMember(x.e, "op");
        // Stop events carry the same ID, so the operation decides which entries count as a start.
        if (op == "play" || op == "oneshot" || op == "bgm") out.push_back(x.t);
    }
    return out;
}

std::vector<double> FillGame::EventTimes(const std::string& ev, const std::string& path) const {
    std::vector<double> out;
    for (const Timed& x : timed)
        if (x.e.ev == ev && StringMember(x.e, "path") == path) out.push_back(x.t);
    return out;
}

bool FillGame::Stopped(const std::string& id, double since) const {
    return std::any_of(timed.begin(), timed.end(), [&](const Timed& x) {
        // `since` is included, so a stop in the same frame as the action under test still counts.
        return x.t >= since && x.e.ev == "sound" && StringMember(x.e, "op") == "stop" && StringMember(x.e, "id") == id;
    });
}

std::vector<std::string> FillGame::FillErrors() const {
    std::vector<std::string> out;
    // Keeps the lines of the fill game, missing sprites and animations; errors from other parts of
    // the scene do not fail these tests.
    for (const std::string& line : errors)
        if (line.starts_with("Fill") || line.find("no sprite") != std::string::npos || line.starts_with("Animation"))
            out.push_back(line);
    return out;
}

}  // namespace fill_test
