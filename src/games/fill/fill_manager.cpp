/*
 * Runs the colouring game from choosing a picture to the closing animation. Init shows the
 * thumbnails; a pick copies the picture's data into _StageData and starts the opening, which
 * builds one renderer per part and then readies the pens. From there ReadyFillPart and CheckAnswer
 * take turns, one part at a time, until the last part to colour starts Co_OpenResult.
 * _CurrentPartNum indexes both the colour data and _PartList, so the two must keep the same order.
 * CheckNames stands apart and reports scene data that would break these steps.
 */
#include "games/fill/fill_manager.h"

#include <algorithm>

#include "core/enums.h"
#include "core/game_manager.h"
#include "games/fill/fill_data.h"
#include "games/fill/fill_pen.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/trace.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

using Share::SoundManager;

namespace {
void EmitSpawn(const GameObject& obj) {
    if (Trace::Enabled()) Trace::Emit(TraceEvent("spawn").Add("path", obj.Path()));
}

void SetShown(GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// Package abc and picture 2 give abc_fill_2. Callers append _color for the finished picture or _0,
// _1 and so on for a part, so the atlas sprites must follow this pattern.
std::string PictureName(const std::string& package, int picture) { return package + "_fill_" + std::to_string(picture); }
}  // namespace

// ---- helpers -----------------------------------------------------------------------------

GameObject* FillManager::PensHolder() const {
    // Null without a first pen. SetShown accepts that null, so the opening runs on without a
    // holder to hide or show.
    if (Pens.empty() || !Pens[0]) return nullptr;
    return Pens[0]->gameObject().Parent();
}

std::string FillManager::PackageName() const {
    const GameManager* gm = GameManager::Instance();
    const PackageType package = gm ? gm->PackageType() : PackageType::NONE;
    if (!IsPackage(package)) {
        Log::Error("FillManager: no package chosen (" + ValueName(package) + ")");
        return {};
    }
    return ValueName(package);
}

const PartsData* FillManager::CurrentPart() const {
    const int k = _CurrentPartNum;
    // Points into _StageData, so it holds only until the next pick overwrites that copy.
    if (k >= 0 && k < static_cast<int>(_StageData.PartsColorData.size())) return &_StageData.PartsColorData[static_cast<std::size_t>(k)];
    Log::Error("FillManager: picture " + std::to_string(_SelectPicture) + " has no colour data for part " + std::to_string(k));
    return nullptr;
}

SpriteRenderer* FillManager::CurrentPartRenderer() const {
    const int k = _CurrentPartNum;
    // Checked apart from the colour data, because _PartList is empty before the opening fills it
    // and again after DestroyParts.
    if (k >= 0 && k < static_cast<int>(_PartList.size()) && _PartList[static_cast<std::size_t>(k)])
        return _PartList[static_cast<std::size_t>(k)];
    Log::Error("FillManager: picture " + std::to_string(_SelectPicture) + " has no part " + std::to_string(k) + " on screen");
    return nullptr;
}

bool FillManager::Answerable(const PartsData& part) const {
    return std::find(part.AnswerColors.begin(), part.AnswerColors.end(), part.CorrectColor) != part.AnswerColors.end();
}

void FillManager::DestroyParts() {
    for (SpriteRenderer* part : _PartList)
        if (part) scene().Destroy(part->gameObject());
    // Cleared so that no pointer to a destroyed renderer stays behind; a second call, as when
    // Close follows the closing, then finds nothing to do.
    _PartList.clear();
}

// ---- the selection screen ----------------------------------------------------------------

void FillManager::Init() {
    const GameManager* gm = GameManager::Instance();
    const PackageType package = gm ? gm->PackageType() : PackageType::NONE;
    if (!IsPackage(package)) {
        Log::Error("FillManager.Init: no pictures for package " + ValueName(package) + "; the game stays closed");
        return;
    }
    gameObject().SetActive(true);
    SetShown(SelectPictureObj, true);
    SetShown(InGameObj, false);
    _CurrentPartNum = 0;
    // -1 means that no picture is open; OnClickBackBtn reads it to choose between the selection
    // and the lobby.
    _SelectPicture = -1;

    // The package's enum value is the index into PackageAtlas and SelectCar, so both must be
    // ordered by package, 0 to 4.
    const auto k = static_cast<std::size_t>(package);
    if (k < PackageAtlas.size()) _SelectAtlas = PackageAtlas[k];
    else Log::Error("FillManager: PackageAtlas[" + std::to_string(k) + "] is missing");
    if (TitleImage) TitleImage->sprite = MainAtlas.GetSprite(ValueName(package) + "_title");
    InitPictures();
}

void FillManager::InitPictures() {
    const std::string package = PackageName();
    if (package.empty()) return;
    for (std::size_t i = 0; i < SelectImages.size(); ++i)
        if (SelectImages[i]) SelectImages[i]->sprite = _SelectAtlas.GetSprite(PictureName(package, static_cast<int>(i)) + "_color");
    // Every package's decoration goes out, not only the first few: otherwise one left over from
    // an earlier package would stand beside this one's.
    for (GameObject* car : SelectCar) SetShown(car, false);
    // The instance can be used without a test: PackageName gives a name only when a manager with a
    // chosen package exists.
    const auto k = static_cast<std::size_t>(GameManager::Instance()->PackageType());
    if (k < SelectCar.size()) SetShown(SelectCar[k], true);
    else Log::Error("FillManager: SelectCar[" + std::to_string(k) + "] is missing");
}

// Every check comes before the first change to screen or sound. With an AllCount of 6 and a
// ChangeCount of 4, parts 0 to 3 get coloured and need colour data, while 4 and 5 are only drawn;
// three entries of colour data would be refused.
void FillManager::OnClickSelectPicture(int select) {
    // A picture that is not there leaves the child on the selection, with nothing playing.
    const StageData* stage = Data ? Data->GetStageData(select) : nullptr;
    if (!stage) {
        if (!Data) Log::Error("FillManager: no stage data");
        return;
    }
    // Nor does a picture whose parts to colour are not all there: it could never be finished.
    if (stage->ChangeCount < 1 || stage->ChangeCount > stage->AllCount ||
        static_cast<int>(stage->PartsColorData.size()) < stage->ChangeCount) {
        Log::Error("FillManager: picture " + std::to_string(select) + " cannot be played: ChangeCount " +
                   std::to_string(stage->ChangeCount) + ", AllCount " + std::to_string(stage->AllCount) + ", " +
                   std::to_string(stage->PartsColorData.size()) + " parts with colours");
        return;
    }
    if (GameManager* gm = GameManager::Instance()) gm->BGChange(BGName::DrawBG);
    SetShown(SelectPictureObj, false);
    SetShown(InGameObj, true);
    SoundManager::StopAudio("SelectBGM");
    SoundManager::PlayBGM("Game2BGM");
    SoundManager::PlayAudio("Button");
    _SelectPicture = select;
    // The round works on its own copy. It and _SelectPicture must be set before the opening
    // starts, which builds sprite names and parts from them.
    _StageData = *stage;
    StartSequence(Co_StartGame());
    // Runs beside the opening on its own clock: the sounds come 0.7 and 2.7 seconds after the
    // pick, whatever the length of the egg's animation.
    StartSequence(Co_StartSound());
}

// ---- the opening -------------------------------------------------------------------------

Sequence FillManager::Co_StartGame() {
    const std::string package = PackageName();
    if (package.empty()) co_return;
    const std::string picture = PictureName(package, _SelectPicture);

    if (EggSpine) SetShown(&EggSpine->gameObject(), false);
    SetShown(PensHolder(), false);
    if (ColorImage) {
        GameObject& sample = ColorImage->gameObject();
        sample.SetActive(false);
        ColorImage->sprite = _SelectAtlas.GetSprite(picture + "_color");
        sample.SetLocalScale({0, 0, 0});
        sample.SetLocalPosition(COLOR_FIRST_POS);
    }
    co_await Wait::Seconds{0.1f};

    if (!PartsObj) {
        Log::Error("FillManager: no PartsObj to hold the picture");
        co_return;
    }
    PartsObj->SetLocalScale(PARTS_FIRST_SIZE);
    PartsObj->SetLocalPosition(PARTS_FIRST_POS);
    // All the parts are built, also those that are never coloured. Each is added to _PartList even
    // if its sprite is missing, so a part's place in the list stays equal to its number.
    for (int k = 0; k < _StageData.AllCount; ++k) {
        GameObject& obj = PartsObj->CreateChild(std::to_string(k));
        SpriteRenderer& part = obj.AddComponent<SpriteRenderer>();
        part.sprite = _SelectAtlas.GetSprite(picture + "_" + std::to_string(k));
        // Later parts lie over earlier ones: part 0 gets order 2, part 3 gets order 5.
        part.sortingOrder = k + 2;
        obj.SetLocalPosition({0, 0, 0});
        obj.SetLocalScale({1, 1, 1});
        EmitSpawn(obj);
        _PartList.push_back(&part);
    }
    // Stays 0 without an egg, and the opening then goes on without waiting for an animation.
    float startTime = 0;
    if (EggSpine) {
        SetShown(&EggSpine->gameObject(), true);
        const std::string start = package + "_" + "start";
        EggSpine->SetAnimation(0, start, false);
        startTime = EggSpine->Duration(start);
        // The shake is queued with the start animation's length as its delay, and the same length
        // holds back the parts' move below.
        EggSpine->AddAnimation(0, package + "_" + "shake", false, startTime);
    }
    co_await Wait::Seconds{startTime};

    Tween::MoveBy(*PartsObj, {1, 0.7f, 0}, 0.7f, {.ease = Ease::Linear});
    // The delay equals the first move's length, so the two make one arc: up 0.7, down 0.7, and 7
    // across in all. The parts shrink to nothing at 1.2 seconds, before the arc ends at 1.4.
    Tween::MoveBy(*PartsObj, {6, -0.7f, 0}, 0.7f, {.delay = 0.7f, .ease = Ease::Linear});
    Tween::ScaleTo(*PartsObj, {0, 0, 0}, 1.2f, {.ease = Ease::Linear});
    // Counted from the start of the tweens, which are done after 1.4 seconds; the other 2.8 belong
    // to the egg alone.
    co_await Wait::Seconds{4.2f};

    if (ColorImage) {
        GameObject& sample = ColorImage->gameObject();
        sample.SetActive(true);
        Tween::MoveBy(sample, {-8, 1.5f, 0}, 1.4f, {.ease = Ease::Linear});
        Tween::ScaleTo(sample, {0.3f, 0.3f, 0.3f}, 1.4f, {.ease = Ease::Linear});
    }
    // The sample arrives after 1.4 seconds and rests for 1.1 more. It then stays on screen at 0.3
    // of its size as the model to copy.
    co_await Wait::Seconds{2.5f};

    if (EggSpine) SetShown(&EggSpine->gameObject(), false);
    // The parts are still scaled to zero here, so the jump to the centre is not seen; the next
    // tween grows them in place.
    PartsObj->SetLocalPosition({0, 0, 0});
    Tween::ScaleTo(*PartsObj, {1, 1, 1}, 0.5f, {.ease = Ease::OutCirc});
    co_await Wait::Seconds{0.5f};

    // The index given to a pen is the numbering that CheckAnswer expects in num. The pens are set
    // up before their holder is shown and before ReadyFillPart gives them colours.
    for (std::size_t i = 0; i < Pens.size(); ++i)
        if (Pens[i]) Pens[i]->Init(this, static_cast<int>(i));
    SetShown(PensHolder(), true);
    ReadyFillPart();
}

Sequence FillManager::Co_StartSound() {
    co_await Wait::Seconds{0.7f};
    SoundManager::PlayAudio("Egg_Open");
    co_await Wait::Seconds{2.0f};
    SoundManager::PlayAudio("Egg_Shake");
}

// ---- colouring ---------------------------------------------------------------------------

void FillManager::ReadyFillPart() {
    const PartsData* p = CurrentPart();
    SpriteRenderer* part = CurrentPartRenderer();
    GameManager* gm = GameManager::Instance();
    if (!p || !part || !gm) return;

    const bool answerable = Answerable(*p);
    if (!answerable)
        Log::Error("FillManager: part " + std::to_string(_CurrentPartNum) + " of picture " + std::to_string(_SelectPicture) +
                   " offers no pen its right colour; any pen colours it");
    std::vector<Color> colors = gm->ShuffleFromArray(p->AnswerColors);
    const std::size_t pens = Pens.size();
    if (colors.size() < pens)
        Log::Error("FillManager: part " + std::to_string(_CurrentPartNum) + " of picture " + std::to_string(_SelectPicture) +
                   " offers " + std::to_string(colors.size()) + " colours for " + std::to_string(pens) +
                   " pens; the pens without one sit this part out");
    // With 5 colours, 3 pens and the right colour shuffled to index 4, it trades places with the
    // slot drawn by Random::Range(0, 3). The answerable test matters too: without it, right could
    // be end() and the swap would be invalid.
    if (answerable && pens > 0 && colors.size() > pens) {
        // Only the first colours reach a pen: the right one must be among them.
        const auto right = std::find(colors.begin(), colors.end(), p->CorrectColor);
        if (static_cast<std::size_t>(right - colors.begin()) >= pens)
            std::iter_swap(right, colors.begin() + Random::Range(0, static_cast<int>(pens)));
    }

    for (std::size_t i = 0; i < pens; ++i) {
        FillPen* pen = Pens[i];
        if (!pen) continue;
        const bool hasColor = i < colors.size();
        // Set anew for each part: with 2 colours and 3 pens the third pen is hidden, and it
        // returns at the next part that has a colour for it.
        pen->gameObject().SetActive(hasColor);
        if (!hasColor) continue;
        pen->ChangeColor(colors[i]);
        // Only the first part of a picture gets a hint; CheckAnswer takes it away at the first
        // right press.
        if (_CurrentPartNum == 0 && colors[i] == p->CorrectColor) pen->ActiveHint(true);
    }

    const Color tint = part->color;
    // Marks the part to colour next. It is left running here; CheckAnswer stops it when the part
    // is answered.
    Tween::ColorTo(part->gameObject(), {128, 0, tint.b, tint.a}, 0.5f, {.ease = Ease::Linear, .pingPong = true});
}

// Judges a press of pen num with its colour. A wrong colour leaves the part and _CurrentPartNum as
// they are, so the child can try again; a right one paints the part and moves on.
void FillManager::CheckAnswer(Color color, int num) {
    if (_CurrentPartNum >= _StageData.ChangeCount) return;  // the picture is complete
    if (num < 0 || num >= static_cast<int>(Pens.size()) || !Pens[static_cast<std::size_t>(num)]) {
        Log::Error("FillManager.CheckAnswer: no pen " + std::to_string(num));
        return;
    }
    const PartsData* p = CurrentPart();
    SpriteRenderer* part = CurrentPartRenderer();
    if (!p || !part) return;
    FillPen& pen = *Pens[static_cast<std::size_t>(num)];

    // A part that no pen can answer takes the first press, so the child is never stuck.
    if (Answerable(*p) && !(color == p->CorrectColor)) {
        StartSequence(pen.Co_Wrong());
        SoundManager::PlayAudio("Wrong");
        return;
    }

    if (_CurrentPartNum == 0) {
        pen.ActiveHint(false);
        // A second pen of the same colour would otherwise point on into the next part.
        for (FillPen* other : Pens)
            if (other && other != &pen && other->HintImage && other->HintImage->ActiveSelf()) other->ActiveHint(false);
    }
    GameObject& obj = part->gameObject();
    // The marker tween must end first, or it would go on changing the colour painted next. The
    // tiny duration below makes the new colour appear practically at once, with the part's current
    // alpha kept.
    Tween::Stop(obj);
    Tween::ColorTo(obj, {color.r, color.g, color.b, part->color.a}, 0.0001f, {.ease = Ease::Linear});
    SoundManager::PlayAudio("Correct");

    // Counted up before ReadyFillPart, which reads the new number. With a ChangeCount of 3, parts
    // 0 and 1 lead to another part and part 2 to the closing; the number is then 3, and further
    // presses stop at the first check.
    const int before = _CurrentPartNum++;
    if (before < _StageData.ChangeCount - 1) ReadyFillPart();
    else StartSequence(Co_OpenResult());
}

// ---- the closing -------------------------------------------------------------------------

Sequence FillManager::Co_OpenResult() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->FunctionBtnActive(false);
        gm->SetButtonInActive(true);
        // Set only when the buttons were really locked, so that Close tells the manager about a
        // lock only if there is one.
        resultPending_ = true;
    }
    GameObject* sample = ColorImage ? &ColorImage->gameObject() : nullptr;
    if (sample && PartsObj) {
        // The target is PartsObj's world position, so the sample lands on the picture whatever its
        // own parent. The move takes the same second as the wait below.
        Tween::MoveTo(*sample, PartsObj->Position(), 1.0f, {.ease = Ease::Linear, .space = Space::World});
        Tween::ScaleTo(*sample, {1, 1, 1}, 0.7f, {.ease = Ease::Linear});
    }
    co_await Wait::Seconds{1.0f};

    SoundManager::PlayAudio("Fill_Result");
    co_await Wait::Seconds{0.2f};

    // By now the sample has reached full size over the parts, so their removal leaves no gap.
    DestroyParts();
    if (sample) Tween::ScaleTo(*sample, {1.2f, 1.2f, 1.2f}, 0.5f, {.ease = Ease::Linear, .pingPong = true});
    co_await Wait::Seconds{3.0f};

    if (sample) {
        // The pulse can be stopped at any size between 1 and 1.2, so the scale is set back by
        // hand.
        Tween::Stop(*sample);
        sample->SetLocalScale({1, 1, 1});
    }
    // Cleared before the handover: from here a Close must no longer report the closing as pending.
    // The next sequence is started on the manager, so hiding this game does not end it.
    resultPending_ = false;
    if (GameManager* gm = GameManager::Instance()) gm->StartSequence(gm->Co_ResultAniStart());
}

// ---- leaving -----------------------------------------------------------------------------

void FillManager::Close() {
    // Hiding ends every sequence started here: the opening, its sounds, the markers, the closing.
    gameObject().SetActive(false);
    SetShown(SelectPictureObj, false);
    // Has to read the flag before the next line clears it.
    if (GameManager* gm = GameManager::Instance()) gm->LeaveGame(resultPending_);
    resultPending_ = false;
    // Tweens are stopped separately, before the parts go, so that none left from this round moves
    // the objects in the next one.
    if (PartsObj) Tween::Stop(*PartsObj);
    if (ColorImage) Tween::Stop(ColorImage->gameObject());
    DestroyParts();
}

void FillManager::OnClickBackBtn() {
    // Read before Init, which sets the number back to -1. From an open picture the button returns
    // to the thumbnails, and Init shows the object that Close has hidden; from the thumbnails it
    // goes to the lobby.
    const bool pictureOpen = _SelectPicture != -1;
    Close();
    GameManager* gm = GameManager::Instance();
    if (gm) gm->BGChangeByPackage();
    if (!pictureOpen) {
        if (gm) gm->OpenMainLobbyGameSelect();
        return;
    }
    SoundManager::StopAudio("Game2BGM");
    SoundManager::PlayBGM("SelectBGM");
    Init();
}

// ---- --check-scene -----------------------------------------------------------------------

void FillManager::CheckNames(std::vector<std::string>& problems) const {
    const std::string self = gameObject().Path() + ": FillManager.";
    const auto need = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back(self + what);
    };
    need(SelectPictureObj && InGameObj && PartsObj && ColorImage && EggSpine && Data && TitleImage,
         "needs SelectPictureObj, InGameObj, PartsObj, ColorImage, EggSpine, Data and TitleImage");
    need(PackageAtlas.size() == 5, "PackageAtlas needs 5 entries, has " + std::to_string(PackageAtlas.size()));
    need(SelectCar.size() >= 5 && SelectCar.size() >= SelectImages.size(),
         "SelectCar needs an entry for every package and at least one per thumbnail");
    need(!SelectImages.empty(), "SelectImages has no thumbnails");
    need(!Pens.empty() && PensHolder(), "Pens needs at least one pen, the first one inside the pens' holder");
    for (std::size_t i = 0; i < Pens.size(); ++i) {
        const std::string pen = "Pens[" + std::to_string(i) + "]";
        if (!Pens[i]) {
            need(false, pen + " is missing");
            continue;
        }
        need(Pens[i]->gameObject().GetComponent<Image>() != nullptr, pen + " has no image to show its colour");
        need(Pens[i]->WrongImage && Pens[i]->HintImage, pen + " needs its WrongImage and HintImage");
        need(Pens[i]->gameObject().Parent() == PensHolder(), pen + " is not in the pens' holder");
    }
    const int pens = static_cast<int>(Pens.size());
    for (int k = 0; k < 5; ++k) {
        const auto package = static_cast<PackageType>(k);
        const std::string name = ValueName(package);
        need(MainAtlas.Has(name + "_title"), "MainAtlas has no sprite " + name + "_title");
        if (EggSpine)
            for (const char* anim : {"_start", "_shake"})
                need(EggSpine->HasAnimation(name + anim), "EggSpine has no animation " + name + anim);
        if (!Data) continue;
        const std::vector<StageData>& list = *Data->ListOf(package);
        // Builds the field's name for the message: the package name with its first letter made
        // upper case, then list. The arithmetic holds only for a lower-case first letter, as in t
        // - a + A = T.
        const std::string listName = "Data." + std::string(1, static_cast<char>(name[0] - 'a' + 'A')) + name.substr(1) + "list";
        need(list.size() >= SelectImages.size(), listName + " has " + std::to_string(list.size()) + " pictures for " +
                                                     std::to_string(SelectImages.size()) + " thumbnails");
        // Null when the package has no atlas entry; the pictures' rules are then still checked and
        // only the sprite lookups are left out.
        const Atlas* atlas = static_cast<std::size_t>(k) < PackageAtlas.size() ? &PackageAtlas[static_cast<std::size_t>(k)] : nullptr;
        for (std::size_t n = 0; n < list.size(); ++n) {
            const std::string where = self + listName + "[" + std::to_string(n) + "]";
            FillData::CheckStage(list[n], pens, where, problems);
            if (!atlas) continue;
            const std::string picture = PictureName(name, static_cast<int>(n));
            need(atlas->Has(picture + "_color"), "PackageAtlas[" + std::to_string(k) + "] has no sprite " + picture + "_color");
            // Asks for the same names that Co_StartGame looks up, for all AllCount parts and not
            // just those to be coloured.
            for (int part = 0; part < list[n].AllCount; ++part)
                need(atlas->Has(picture + "_" + std::to_string(part)),
                     "PackageAtlas[" + std::to_string(k) + "] has no sprite " + picture + "_" + std::to_string(part));
        }
    }
}
