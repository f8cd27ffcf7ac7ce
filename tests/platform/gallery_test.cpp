// The photo gallery: where pictures go, never overwriting one, names that stay inside the
// pictures folder, and a failed save told once.
#include "platform/gallery/gallery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "support/engine_scene.h"

namespace {

// Sets or unsets an environment variable for one scope.
class EnvScope {
public:
    // Keeps the name pointer without copying it, so callers pass literals. The old value is
    // copied, because the text getenv returns may change once the environment is modified.
    EnvScope(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // Restores the earlier value, or the absence of one, so nested scopes on the same variable
    // unwind correctly.
    ~EnvScope() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Sends saves into a temporary folder and collects the "save" trace events, so a test can check
// the file, the returned path, the log and the trace of one save together.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder "out" is only named here, not created; the test of refused names relies on it
        // not existing.
        previous_ = Gallery::SetPicturesFolder(dir.path() / "out");
        // The writer captures the fixture, so TearDown has to put the old one back before the
        // fixture is destroyed.
        oldWriter_ = Trace::SetWriter([this](const TraceEvent& e) {
            if (e.ev == "save") saves.push_back(e);
        });
        // A red picture with a single blue corner shows any flip: upside down, the blue pixel
        // would be read back at (0, 3).
        picture.Fill({1, 0, 0, 1});
        picture.SetPixel(0, 0, {0, 0, 1, 1});  // the lower-left pixel blue
        picture.Apply();
    }
    void TearDown() override {
        Trace::SetWriter(std::move(oldWriter_));
        Gallery::SetPicturesFolder(previous_);
    }
    // An absent key or a value of another type gives "?", so the comparison fails with readable
    // output instead of throwing.
    static std::string Str(const TraceEvent& e, const char* key) {
        const auto* v = e.Find(key);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : "?";
    }
    // An event without a boolean "ok" counts as not ok.
    static bool Ok(const TraceEvent& e) {
        const auto* v = e.Find("ok");
        const auto* b = v ? std::get_if<bool>(v) : nullptr;
        return b && *b;
    }

    TempDir dir;
    LogCapture log;
    Texture2D picture{6, 4, TextureFormat::RGB24};
    std::vector<TraceEvent> saves;

private:
    std::filesystem::path previous_;
    Trace::Writer oldWriter_;
};

// Checks one successful save from every side: the returned path, the pixels on disk, and a single
// trace event naming album, file and path.
TEST_F(GalleryTest, APictureGoesIntoItsAlbumAsAPngOfThePixels) {
    const auto path = Gallery::SaveImageToGallery(picture, "Wobblebus", "Screenshot_05-03-2021-14-07-09.png");
    EXPECT_EQ(path, dir.path() / "out" / "Wobblebus" / "Screenshot_05-03-2021-14-07-09.png");
    // Read back through the engine's own image loading, (0, 0) at the lower left again.
    auto data = std::make_shared<SpriteData>();
    data->name = "saved";
    // The same 6 by 4 size as the picture, so that pixel coordinates match one to one on reading
    // back.
    data->size = {6, 4};
    data->file = path;
    const auto back = Sprite(data).ToTexture();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(0, 0), (Color{0, 0, 1, 1}));
    // The opposite corner and the blue pixel's neighbour are both red, so the blue has neither
    // moved nor spread.
    EXPECT_EQ(back->GetPixel(5, 3), (Color{1, 0, 0, 1}));
    EXPECT_EQ(back->GetPixel(1, 0), (Color{1, 0, 0, 1}));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(Str(saves[0], "album"), "Wobblebus");
    EXPECT_EQ(Str(saves[0], "file"), "Screenshot_05-03-2021-14-07-09.png");
    EXPECT_EQ(Str(saves[0], "path"), path.string());
    EXPECT_TRUE(Ok(saves[0]));
    EXPECT_TRUE(log.errors.empty());
}

// The first save keeps its name; later ones insert " (1)" and " (2)" before ".png", so the
// extension survives. The returned path is the one actually used, which callers need because it
// can differ from the name they asked for.
TEST_F(GalleryTest, SavesOfOneNameNeverOverwriteAndAreNumberedBeforeTheExtension) {
    const auto album = dir.path() / "out" / "Wobblebus";
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 3; ++i) paths.push_back(Gallery::SaveImageToGallery(picture, "Wobblebus", "Screenshot_1.png"));
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{album / "Screenshot_1.png", album / "Screenshot_1 (1).png",
                                                         album / "Screenshot_1 (2).png"}));
    for (const auto& p : paths) EXPECT_GT(std::filesystem::file_size(p), 0u) << p;
}

TEST_F(GalleryTest, NamesThatWouldLeaveThePicturesFolderAreRefused) {
    struct Case {
        const char* album;
        const char* file;
    };
    // Covers parent steps, separators of both kinds, empty names and a control character. An
    // absolute album matters because joining std::filesystem paths with an absolute right side
    // drops the left: "out" / "/tmp" is "/tmp".
    const Case cases[] = {{"..", "x.png"}, {"Wobblebus", "../x.png"}, {"a/b", "x.png"}, {"/tmp", "x.png"},
                          {"Wobblebus", ".."}, {"", "x.png"}, {"Wobblebus", ""}, {"Wob\nblebus", "x.png"},
                          {"Wobblebus", "x\\..\\y.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.album) + " | " + c.file);
        log.Clear();
        saves.clear();
        // Every refusal has the same outcome: an empty path, one error line and one save event
        // that is not ok.
        EXPECT_TRUE(Gallery::SaveImageToGallery(picture, c.album, c.file).empty());
        EXPECT_EQ(log.errors.size(), 1u);
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_FALSE(Ok(saves[0]));
    }
    // Nothing was written anywhere around the pictures folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "x.png"));
    // Not even the pictures folder was made, so names are refused before any folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST_F(GalleryTest, AFailedSaveWritesOneErrorWithThePathAndTheReason) {
    // A file where the album folder should be.
    dir.Write("out/Wobblebus", "not a folder");
    // A regular file already has the album's name, so the folder cannot be created and the save
    // has to fail on disk rather than on its name.
    EXPECT_TRUE(Gallery::SaveImageToGallery(picture, "Wobblebus", "a.png").empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find((dir.path() / "out" / "Wobblebus" / "a.png").string()), std::string::npos) << log.errors[0];
    // The line must be more than four characters longer than the path, which leaves room for a
    // reason: a path of 40 characters needs a line of at least 45.
    EXPECT_GT(log.errors[0].size(), (dir.path() / "out" / "Wobblebus" / "a.png").string().size() + 4);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(Ok(saves[0]));

    // An empty picture cannot be encoded: one line, no file left behind.
    log.Clear();
    Texture2D empty(0, 0, TextureFormat::RGB24);
    EXPECT_TRUE(Gallery::SaveImageToGallery(empty, "Album2", "b.png").empty());
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "Album2" / "b.png"));
}

// Walks the sources from weakest to strongest: Pictures under HOME, the user-dirs file, the
// XDG_PICTURES_DIR variable, and last a folder set by code, which beats them all.
TEST(GalleryFolder, PicturesFolderFollowsTheEnvironmentThenUserDirsThenHome) {
    TempDir home;
    const EnvScope homeVar("HOME", home.path().string());
    // With XDG_CONFIG_HOME unset, the user-dirs file is looked up under .config in HOME.
    const EnvScope config("XDG_CONFIG_HOME", std::nullopt);
    // An empty path removes the folder set by code, so the environment decides; the returned
    // earlier setting is put back at the end.
    const auto none = Gallery::SetPicturesFolder({});
    {
        const EnvScope pictures("XDG_PICTURES_DIR", std::nullopt);
        EXPECT_EQ(Gallery::PicturesFolder(), home.path() / "Pictures");
        // Comments and other keys are passed over and $HOME is expanded. The file is rewritten
        // between calls and each call must see the new content, so the answer cannot be cached.
        home.Write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(Gallery::PicturesFolder(), home.path() / "Bilder");
        home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
        EXPECT_EQ(Gallery::PicturesFolder(), std::filesystem::path("/srv/photos"));
        home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/photos\"\n");  // not allowed: ignored
        EXPECT_EQ(Gallery::PicturesFolder(), home.path() / "Pictures");
    }
    {
        const EnvScope pictures("XDG_PICTURES_DIR", "/data/pictures");
        EXPECT_EQ(Gallery::PicturesFolder(), std::filesystem::path("/data/pictures"));
        Gallery::SetPicturesFolder("/run/out");  // a scripted run
        EXPECT_EQ(Gallery::PicturesFolder(), std::filesystem::path("/run/out"));
        Gallery::SetPicturesFolder({});
    }
    Gallery::SetPicturesFolder(none);
}

TEST(GalleryFolder, UserDirsIsReadFromTheConfigFolderAndOnlyAbsoluteFoldersCount) {
    TempDir home, config;
    const EnvScope homeVar("HOME", home.path().string());
    const auto none = Gallery::SetPicturesFolder({});
    home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/FromHomeConfig\"\n");
    // Leading spaces are allowed, and the escaped quotes belong to the folder's name: the value
    // reads My "Photos" under HOME.
    config.Write("user-dirs.dirs", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n");
    struct Case {
        const char* name;
        std::optional<std::string> picturesVar, configVar;
        std::filesystem::path want;
    };
    // The two files name different folders, so each result shows which file was read. An ignored
    // value falls through to the next source instead of ending the search.
    const Case cases[] = {
        {"XDG_CONFIG_HOME's file, escapes undone", std::nullopt, config.path().string(), home.path() / "My \"Photos\""},
        {"a relative XDG_CONFIG_HOME is ignored", std::nullopt, "relative/config", home.path() / "FromHomeConfig"},
        {"a relative XDG_PICTURES_DIR is ignored", "Pictures/here", std::nullopt, home.path() / "FromHomeConfig"},
        {"an empty XDG_PICTURES_DIR is ignored", "", std::nullopt, home.path() / "FromHomeConfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scopes end with each pass, so no case inherits the variables of the one before.
        const EnvScope pictures("XDG_PICTURES_DIR", c.picturesVar);
        const EnvScope configHome("XDG_CONFIG_HOME", c.configVar);
        EXPECT_EQ(Gallery::PicturesFolder(), c.want);
    }
    {
        const EnvScope pictures("XDG_PICTURES_DIR", std::nullopt);
        const EnvScope configHome("XDG_CONFIG_HOME", std::nullopt);
        // With HOME gone as well, no source is left and the folder is empty. This scope ends
        // before homeVar, so HOME is set again and then restored.
        const EnvScope noHome("HOME", std::nullopt);
        EXPECT_TRUE(Gallery::PicturesFolder().empty());
        // Without a pictures folder a save is one error line, nothing written.
        LogCapture log;
        Texture2D picture(2, 2, TextureFormat::RGB24);
        EXPECT_TRUE(Gallery::SaveImageToGallery(picture, "Wobblebus", "a.png").empty());
        EXPECT_EQ(log.errors.size(), 1u);
    }
    Gallery::SetPicturesFolder(none);
}

}  // namespace
