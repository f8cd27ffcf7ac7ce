#pragma once
// The colour-fill game: the package's pictures to choose from, the egg opening, then the parts
// of the picture coloured one at a time with the pens.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_base.h"
#include "games/fill/stage_data.h"
#include "platform/base/vec.h"
#include "platform/graphics/sprite.h"
#include "platform/scene/game_object.h"

class FillData;
class FillPen;
class Image;
class SkeletonAnimation;
class SpriteRenderer;

class FillManager : public GameBase {
public:
    static constexpr Vec3 PARTS_FIRST_POS{-400, 0, 0};
    static constexpr Vec3 PARTS_FIRST_SIZE{0.5f, 0.5f, 0.5f};
    static constexpr Vec3 COLOR_FIRST_POS{200, 0, 0};

    GameObject* SelectPictureObj = nullptr;
    GameObject* InGameObj = nullptr;
    GameObject* PartsObj = nullptr;
    SpriteRenderer* ColorImage = nullptr;
    SkeletonAnimation* EggSpine = nullptr;
    FillData* Data = nullptr;
    Atlas MainAtlas;
    Image* TitleImage = nullptr;
    std::vector<Atlas> PackageAtlas;       // by package
    std::vector<Image*> SelectImages;      // by picture number
    std::vector<GameObject*> SelectCar;    // by package
    std::vector<FillPen*> Pens;

    template <class V>
    void Reflect(V& v) {
        v.Field("SelectPictureObj", SelectPictureObj);
        v.Field("InGameObj", InGameObj);
        v.Field("PartsObj", PartsObj);
        v.Field("ColorImage", ColorImage);
        v.Field("EggSpine", EggSpine);
        v.Field("Data", Data);
        v.Field("MainAtlas", MainAtlas);
        v.Field("TitleImage", TitleImage);
        v.Field("PackageAtlas", PackageAtlas);
        v.Field("SelectImages", SelectImages);
        v.Field("SelectCar", SelectCar);
        v.Field("Pens", Pens);
        v.Operation("Init", &FillManager::Init);
        v.Operation("Close", &FillManager::Close);
        v.Operation("OnClickBackBtn", &FillManager::OnClickBackBtn);
        v.Operation("OnClickSelectPicture", &FillManager::OnClickSelectPicture);
    }

    void Init() override;
    void Close() override;
    void OnClickBackBtn() override;
    Sequence Co_OpenResult() override;

    void InitPictures();
    void OnClickSelectPicture(int select);
    Sequence Co_StartGame();
    Sequence Co_StartSound();
    void ReadyFillPart();
    void CheckAnswer(Color color, int num);

    void CheckNames(std::vector<std::string>& problems) const override;

    // Run-time state, for the game's own checks and tests.
    int SelectPicture() const { return _SelectPicture; }
    int CurrentPartNum() const { return _CurrentPartNum; }
    const StageData& CurrentStage() const { return _StageData; }
    const std::vector<SpriteRenderer*>& PartList() const { return _PartList; }
    const Atlas& SelectAtlas() const { return _SelectAtlas; }

private:
    // The pens' holder: the parent of the first pen.
    GameObject* PensHolder() const;
    // The current package's name, or empty (with an error line) when there is none.
    std::string PackageName() const;
    // The part being coloured and its renderer, or null with an error line.
    const PartsData* CurrentPart() const;
    SpriteRenderer* CurrentPartRenderer() const;
    void DestroyParts();
    // Whether the part can be answered at all; logs the broken part once per presentation.
    bool Answerable(const PartsData& part) const;

    Atlas _SelectAtlas;
    std::int32_t _SelectPicture = -1;
    std::vector<SpriteRenderer*> _PartList;
    std::int32_t _CurrentPartNum = 0;
    StageData _StageData;
    // The closing has locked the buttons and not yet handed over to the celebration: a close
    // gives them back.
    bool resultPending_ = false;
};
