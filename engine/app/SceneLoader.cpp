#include "engine/app/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/ui/UI.h"

namespace {
Ref<SceneLoader>& InstanceRef() {
    static Ref<SceneLoader> instance;
    return instance;
}
}  // namespace

SceneLoader* SceneLoader::Instance() {
    if (SceneLoader* existing = InstanceRef().get(); existing && !existing->IsDestroyPending()) return existing;
    GameObject* go = GameObject::Create("SceneLoader");
    DontDestroyOnLoad(go);
    auto* loader = go->AddComponent<SceneLoader>();
    InstanceRef().Reset(loader);
    return loader;
}

SceneLoader* SceneLoader::Existing() {
    SceneLoader* existing = InstanceRef().get();
    return existing && !existing->IsDestroyPending() ? existing : nullptr;
}

void SceneLoader::Awake() { BuildOverlay(); }

void SceneLoader::BuildOverlay() {
    // Names of its own: games find objects by name, and a "Caption" kept across loads would answer.
    GameObject* root = GameObject::Create("SceneLoaderOverlay", transform());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    root->AddComponent<RectTransform>();

    GameObject* fade = GameObject::Create("SceneLoaderFade", root->transform());
    auto* fadeRect = fade->AddComponent<RectTransform>();
    fadeRect->anchorMin = {0, 0};
    fadeRect->anchorMax = {1, 1};
    fadeRect->sizeDelta = {0, 0};
    auto* image = fade->AddComponent<Image>();
    // A fade must not swallow the taps of the scene below: the scene is still playing while it fades out.
    image->raycastTarget = false;

    GameObject* caption = GameObject::Create("SceneLoaderCaption", root->transform());
    auto* captionRect = caption->AddComponent<RectTransform>();
    captionRect->anchorMin = {0, 0};
    captionRect->anchorMax = {1, 0};
    captionRect->pivot = {0.5f, 0};
    captionRect->anchoredPosition = {0, 80};
    captionRect->sizeDelta = {-160, 80};
    auto* text = caption->AddComponent<Text>();
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleRight;
    text->wrap = false;
    text->raycastTarget = false;

    _overlay.Reset(root);
    _fadeImage.Reset(image);
    _caption.Reset(caption);
    _captionText.Reset(text);
    root->SetActive(false);
}

void SceneLoader::RefreshOverlay() {
    GameObject* root = _overlay.get();
    if (!root) return;
    const bool shown = _state != State::Idle;
    if (root->activeSelf() != shown) root->SetActive(shown);
    if (!shown) return;
    if (Image* image = _fadeImage.get()) image->color = Color(fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a * _alpha);
    if (GameObject* caption = _caption.get()) {
        const bool captionShown = isCaptionVisible();
        if (caption->activeSelf() != captionShown) caption->SetActive(captionShown);
        // The caption comes in over the last stretch of the fade-out and goes over the first stretch of
        // the fade-in: only on a screen all but covered, so it is never read over the texts of the scene
        // being left or entered (a story page's caption lies where it stands).
        if (Text* text = _captionText.get()) text->color = Color(1, 1, 1, CaptionOpacity(_alpha));
    }
}

void SceneLoader::OnDestroy() {
    if (InstanceRef().get() == this) InstanceRef().Reset();
}

void SceneLoader::SetFadeLength(float seconds) { _fadeLength = seconds > 0 ? seconds : 0; }

bool SceneLoader::Load(const std::string& sceneName) {
    if (_state != State::Idle) {
        Debug::Log("SceneLoader: \"" + sceneName + "\" ignored, \"" + _target + "\" is still loading");
        return false;
    }
    // Checked now: fading to black for a scene that cannot be built would leave the screen dark.
    if (!SceneManager::SceneExists(sceneName)) {
        Debug::LogError("SceneLoader: no scene named \"" + sceneName + "\"; staying in this scene");
        return false;
    }
    _target = sceneName;
    _state = State::FadingOut;
    _captionUsed = _captionShown;
    _elapsed = 0;
    _alpha = 0;
    _switchRequested = false;
    _requestFrame = Time::frameCount();
    if (Text* text = _captionText.get()) text->text = Localization::Get(captionTerm);
    // The fade-out of a zero length is over at once; the scene still switches at the end of the frame.
    if (_fadeLength <= 0) {
        _alpha = 1;
        _switchRequested = true;
        SceneManager::LoadScene(_target);
    }
    RefreshOverlay();
    return true;
}

void SceneLoader::Update() {
    // The frame of the request does not count: whether this Update ran before or after the caller's
    // would otherwise change the length of the fade by a frame.
    if (_state == State::Idle || Time::frameCount() == _requestFrame) return;
    Advance();
    RefreshOverlay();
}

void SceneLoader::Advance() {
    const float dt = Time::unscaledDeltaTime();
    if (_state == State::FadingOut) {
        if (_switchRequested) {
            // The scene switched at the end of the previous frame; this is the first frame of the new one.
            _state = State::FadingIn;
            _elapsed = 0;
        } else {
            _elapsed += dt;
            _alpha = _fadeLength > 0 ? Mathf::Clamp01(_elapsed / _fadeLength) : 1;
            if (_elapsed + 1e-5f >= _fadeLength) {
                _alpha = 1;
                _switchRequested = true;
                SceneManager::LoadScene(_target);
            }
            return;
        }
    }
    _elapsed += dt;
    _alpha = _fadeLength > 0 ? 1 - Mathf::Clamp01(_elapsed / _fadeLength) : 0;
    if (_elapsed + 1e-5f >= _fadeLength) {
        _alpha = 0;
        _state = State::Idle;
        _target.clear();
    }
}
