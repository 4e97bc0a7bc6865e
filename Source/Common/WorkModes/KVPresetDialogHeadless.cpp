/*
 * Stands in for the preset and new-category windows without a screen, playing scripted steps in
 * place of a user. Each step receives the window, may type or choose in it, and returns 1 for OK
 * or another value for cancel. Type and Choose store the new state first and then post the message
 * a real control would send, so the controller reads current values.
 */
#include "KVPresetDialogHeadless.h"

#include "KVModalDialogMessages.h"
#include "ZarvelMessageHandler.h"

int KVCreateCategoryDialogHeadless::doModal()
{
    while (!m_steps.empty()) {
        // The step is moved out and popped before it runs, so it stays alive even if it changes
        // the queue.
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step(*this) != 1)
            return 2;
        // An OK counts once the handler answers 0 to the existence check, or when there is no
        // handler. A non-zero answer is counted as a refusal and the next step plays the user's
        // new attempt.
        if (m_handler == nullptr || m_handler->HandleMessage(kMsgCheckCategoryExistence, 0, 0) == 0)
            return 1;
        ++refusals;
    }
    return 2;
}

// The two fixed items are there from the start, and the controller inserts its categories ahead of
// them.
KVPresetDialogHeadless::KVPresetDialogHeadless(std::deque<Step> steps)
    : items{kNoCategoryItem, kNewCategoryItem}, m_steps(std::move(steps))
{
}

int KVPresetDialogHeadless::doModal()
{
    // Counts every showing, including one with no step left, which then ends as a cancel. One call
    // plays one step, so a refused commit needs a further step.
    ++modalRuns;
    if (m_steps.empty())
        return 2;
    const Step step = std::move(m_steps.front());
    m_steps.pop_front();
    return step(*this) == 1 ? 1 : 2;
}

void KVPresetDialogHeadless::insertCategoryItem(int index, const std::string& text)
{
    items.insert(items.begin() + index, text);
}

std::unique_ptr<KVCreateCategoryDialogWindow> KVPresetDialogHeadless::makeCreateCategoryWindow()
{
    if (categoryDialogs.empty())
        return nullptr;
    auto window = std::make_unique<KVCreateCategoryDialogHeadless>(std::move(categoryDialogs.front()));
    categoryDialogs.pop_front();
    return window;
}

long KVPresetDialogHeadless::Type(KVPresetField field, const std::string& text, std::size_t insertion)
{
    fields[field] = text;
    insertions[field] = insertion;
    // Returns the handler's answer, which is 1 when the preset dialog found the text over its byte
    // limit.
    return Post(kMsgTextFieldValidity, field);
}

void KVPresetDialogHeadless::Choose(int index)
{
    selected = index;
    Post(kMsgCategoryPopUpSelection, 0);
}

long KVPresetDialogHeadless::Post(int message, long parameter)
{
    return m_handler != nullptr ? m_handler->HandleMessage(message, parameter, 0) : 0;
}
