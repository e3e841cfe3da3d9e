// The story pages: the opening (five pages, before a new game) and the ending (three pages, before the
// credits). A page can be turned by a tap once it has been shown for a second.
#pragma once

#include "engine/core/Core.h"

#include <vector>

class Animator;
class Text;

class ComixController : public Component {
public:
    static constexpr const char* kTypeName = "ComixController";

    // Which story the scene shows: 1 the opening, 2 the ending. Set before loading "ComixScene".
    static inline int ComixNumber = 1;
    static constexpr float c_PageDelay = 1.0f;  // seconds before a tap turns the page

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void NextPage();

    int currentPage() const { return _currentPage; }
    int pagesCount() const { return _pagesCount; }
    int startPage() const { return _startPage; }

private:
    Ref<Animator> _textAnimator;  // on the caption object; has the state "SlowFadeIn"
    Ref<Text> _pageText;
    std::vector<Ref<GameObject>> _pages;  // every story picture, the opening's first

    float _currentPageDelay = 0;
    int _currentPage = 0;
    int _pagesCount = 0;
    int _startPage = 0;
};
