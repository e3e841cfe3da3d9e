/*
 * Steps through one story's slice of a picture list shared by both stories. Start picks the slice
 * from ComixNumber and turns to the first page; after that, Update turns a page on each press that
 * comes late enough. Turning past the last page asks for the next scene instead.
 */
#include "game/app/ComixController.h"

#include "engine/animation/Animation.h"
#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/app/AppFlow.h"

#include <string>

void ComixController::VisitFields(FieldVisitor& v) {
    v.Field("_textAnimator", _textAnimator);
    v.Field("_pageText", _pageText);
    v.Field("_pages", _pages);
}

void ComixController::Start() {
    if (ComixNumber == 1) {
        _pagesCount = 5;
        _startPage = 0;
    } else if (ComixNumber == 2) {
        _pagesCount = 3;
        _startPage = 5;
    } else {
        _pagesCount = 0;
        _startPage = 0;
    }
    // Pages count from 1, so NextPage moves from 0 to the first.
    _currentPage = 0;
    NextPage();
}

void ComixController::NextPage() {
    // Restarting the delay here also spaces out repeated load requests when the loader refuses
    // one.
    _currentPageDelay = 0;
    _currentPage += 1;

    if (_currentPage > _pagesCount) {
        // An unknown story has no end: its empty page stays.
        bool leaving = false;
        if (ComixNumber == 1)
            leaving = AppFlow::LoadScene("GameScene", 2.0f, true);
        else if (ComixNumber == 2)
            leaving = AppFlow::LoadScene("CreditsScene", 2.0f, true);
        // The last page's text goes first, so the loading caption that comes over the darkened page has
        // nothing under it.
        if (Animator* animator = _textAnimator.get(); leaving && animator) animator->Play("FadeOut", 0, 0.0f);
        // Returns before the pictures are touched, so the last page stays visible during the fade.
        return;
    }

    // Story 2 starts at 5, so its page 1 shows picture 5 (counted from 0) with the caption
    // "ComixText6".
    const int picture = _startPage + _currentPage - 1;
    for (size_t i = 0; i < _pages.size(); ++i)
        if (GameObject* page = _pages[i].get()) page->SetActive(false);
    if (picture >= 0 && picture < static_cast<int>(_pages.size())) {
        if (GameObject* page = _pages[static_cast<size_t>(picture)].get()) page->SetActive(true);
    } else {
        Debug::LogWarning("ComixController: no picture " + std::to_string(picture) + " for story " + std::to_string(ComixNumber));
    }

    Text* caption = _pageText.get();
    if (!caption) return;
    caption->text = Localization::Get("ComixText" + std::to_string(_startPage + _currentPage));
    const bool shown = !caption->text.empty();
    caption->gameObject()->SetActive(shown);
    // A caption without text is hidden and not animated.
    if (!shown) return;
    if (Animator* animator = _textAnimator.get()) animator->Play("SlowFadeIn", 0, 0.0f);
}

void ComixController::Update() {
    _currentPageDelay += Time::deltaTime();
    if (_currentPageDelay >= c_PageDelay && AppFlow::PrimaryPointerDown()) NextPage();
}

GEARKEEP_REGISTER_COMPONENT(ComixController);
