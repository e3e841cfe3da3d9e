// The scene loader: one instance for the whole run (kept across scene loads), reached through
// SceneLoader::Instance(). Load(name) fades the screen to the fade colour over the fade length, switches
// the scene, then fades back in over the same length. A request while a load runs is ignored. The fades
// run on unscaled time, so a load started at timeScale 0 (the map's teleport) still completes.
//
//   auto* loader = SceneLoader::Instance();
//   loader->SetFadeLength(0.2f);
//   loader->SetLoadingCaption(false);
//   loader->Load("GameScene");
//
// Drawing: while a load runs, the loader's own top-most canvas covers the screen with fadeColor at
// fadeAlpha() and shows the caption (the localised text of captionTerm) while isCaptionVisible(), at
// CaptionOpacity(fadeAlpha()): only over an all but covered screen. The overlay catches no pointers.
// Nothing is drawn while idle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

class Image;
class Text;

class SceneLoader final : public Component {
public:
    enum class State { Idle, FadingOut, FadingIn };

    // The loader, created (on a kept-across-loads object named "SceneLoader") on first use.
    static SceneLoader* Instance();
    // The loader if one exists, without creating it (drawing code asks this).
    static SceneLoader* Existing();

    const char* TypeName() const override { return "SceneLoader"; }

    // Seconds of each fade (out and in); stays until set again. Negative counts as 0.
    void SetFadeLength(float seconds);
    float fadeLength() const { return _fadeLength; }
    // Whether the loading caption shows during the next loads.
    void SetLoadingCaption(bool shown) { _captionShown = shown; }
    bool loadingCaption() const { return _captionShown; }
    // The localisation term of the caption.
    std::string captionTerm = "Loading";
    Color fadeColor = Color::Black();

    // Starts a load; false when it is ignored (a load is running, or no scene has that name).
    bool Load(const std::string& sceneName);
    bool isLoading() const { return _state != State::Idle; }
    State state() const { return _state; }
    const std::string& loadingScene() const { return _target; }

    // 0 (clear) to 1 (covered).
    float fadeAlpha() const { return _alpha; }
    // The caption's opacity at a fade of `alpha`: nothing until the screen is kCaptionFrom covered, then
    // up to full at fully covered.
    static constexpr float kCaptionFrom = 0.85f;
    static float CaptionOpacity(float alpha) {
        float t = (alpha - kCaptionFrom) / (1 - kCaptionFrom);
        return t < 0 ? 0 : t > 1 ? 1 : t;
    }
    bool isCaptionVisible() const { return _state != State::Idle && _captionUsed; }

    // Sorting order of the overlay canvas: above every canvas of the game.
    static constexpr int kOverlaySortingOrder = 30000;
    GameObject* overlay() const { return _overlay.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _fadeLength = 0.2f;
    bool _captionShown = true;
    bool _captionUsed = false;  // the caption setting of the running load
    State _state = State::Idle;
    std::string _target;
    float _elapsed = 0;
    float _alpha = 0;
    int64_t _requestFrame = -1;
    bool _switchRequested = false;
    Ref<GameObject> _overlay;
    Ref<Image> _fadeImage;
    Ref<GameObject> _caption;
    Ref<Text> _captionText;

    void Advance();
    void BuildOverlay();
    void RefreshOverlay();
};
