/*
 * Answers layer queries from an in-memory list and writes the requested changes to a journal, so a
 * test can check which actions ran and in what order. Showing, hiding, selecting, merging and
 * deleting leave the list as it is; only NewLayer and DuplicateLayer add to it. Actions that go
 * through Act fail when their journal text equals failing, while MergeLayers returns failMerge.
 */
#include "FakeLayerActions.h"

const FakeLayerActions::Layer* FakeLayerActions::Find(int id) const
{
    for (const Layer& layer : layers)
        if (layer.id == id)
            return &layer;
    return nullptr;
}

int FakeLayerActions::GetLayerCount(int& count)
{
    ++queries;
    // The background is left out: three layers with a background count as 2.
    count = static_cast<int>(layers.size()) - (background ? 1 : 0);
    return 0;
}

int FakeLayerActions::GetTargetLayerID(int& id)
{
    ++queries;
    id = target;
    return 0;
}

int FakeLayerActions::GetLayerID(int index, int& id)
{
    ++queries;
    // Index 0 is the background if there is one; otherwise indexes start at 1. Index 2 is
    // layers[2] with a background and layers[1] without.
    const int position = background ? index : index - 1;
    if (position < 0 || position >= static_cast<int>(layers.size()))
        return -1;
    id = layers[static_cast<size_t>(position)].id;
    return 0;
}

int FakeLayerActions::GetLayerID(const char* name, int& id)
{
    // Searches from the bottom up, so the lowest of several layers with the same name wins.
    for (const Layer& layer : layers)
        if (layer.name == name) {
            id = layer.id;
            return 0;
        }
    return -1;
}

int FakeLayerActions::GetLayerVisible(bool& visible, int id)
{
    ++queries;
    const Layer* layer = Find(id);
    // The output is written for an unknown id too: false, together with the -1.
    visible = layer != nullptr && layer->visible;
    return layer != nullptr ? 0 : -1;
}

int FakeLayerActions::GetLayerIsGroup(bool& isGroup, int id)
{
    ++queries;
    const Layer* layer = Find(id);
    isGroup = layer != nullptr && layer->group;
    return layer != nullptr ? 0 : -1;
}

int FakeLayerActions::GetLayerMaskStatus(bool& hasMaskOut, bool& enabled)
{
    hasMaskOut = hasMask;
    enabled = hasMask && maskEnabled;
    return 0;
}

int FakeLayerActions::SetTargetLayerID(int id, bool)
{
    journal.push_back("target " + std::to_string(id));
    return 0;
}

int FakeLayerActions::SelectLayer(int id, bool add)
{
    journal.push_back((add ? "select " : "deselect ") + std::to_string(id));
    return 0;
}

int FakeLayerActions::NewLayer(const char* name)
{
    journal.push_back(std::string("new ") + name);
    // The id follows from the size before the append: with three layers the new one gets 1003. The
    // target does not move.
    layers.push_back({1000 + static_cast<int>(layers.size()), true, false, name});
    return 0;
}

int FakeLayerActions::MergeLayers()
{
    journal.push_back("merge");
    return failMerge;
}

int FakeLayerActions::DuplicateDocument()
{
    journal.push_back("duplicate");
    return 0;
}

int FakeLayerActions::CloseDocument()
{
    journal.push_back("close");
    return 0;
}

int FakeLayerActions::Act(const std::string& action)
{
    // Journaled before the outcome is known, so a failing action shows up as well.
    journal.push_back(action);
    return action == failing ? failCode : 0;
}

int FakeLayerActions::IsAnySelection(bool& hasSelection)
{
    ++queries;
    hasSelection = selection;
    // This query writes nothing to the journal; "selection?" only serves to select it for failure.
    return failing == "selection?" ? failCode : 0;
}

int FakeLayerActions::DuplicateLayer()
{
    // A failure returns before the list, target and nextID change.
    if (const int status = Act("duplicate layer"); status != 0)
        return status;
    layers.push_back({nextID, true, false, {}});
    // With nextID at 100 the copy becomes target 100 and the next one gets 101.
    target = nextID++;
    return 0;
}

int FakeLayerActions::RasterizeLayer()
{
    return Act("rasterize");
}

int FakeLayerActions::PlayEventDelete()
{
    return Act("delete pixels");
}

int FakeLayerActions::SetLayerVisible(int id, bool visible)
{
    return Act((visible ? "show " : "hide ") + std::to_string(id));
}

int FakeLayerActions::DeleteLayer(int id)
{
    return Act("delete " + std::to_string(id));
}
