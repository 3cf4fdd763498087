/*
 * Keeps a tree of ownership in which each owner lists the components it owns, a class-wide list of
 * published properties, and a process-wide palette of registered classes. A component given an
 * owner at construction joins that owner's list. Destroying a component deletes everything it
 * owns, then unlinks it from its own owner. The palette is a function-local vector of page and
 * class pairs, searched linearly by class name.
 */
#include "platform/Component.h"

#include "platform/Exception.h"

#include <algorithm>
#include <map>

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Destroy the owned components last-created first; each one's destructor
    // removes it from this list.
    while (!FComponents.empty())
        delete FComponents.back();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* component)
{
    // Null is ignored, and a component that already has an owner stays where it is rather than
    // being moved.
    if (!component || component->FOwner)
        return;
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component)
{
    // Unknown components are ignored. Each owned component's destructor calls this on its owner,
    // and that is what shrinks FComponents in the owner's destructor loop.
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end())
        return;
    FComponents.erase(it);
    component->FOwner = nullptr;
}

namespace {

bool IsValidIdent(const std::string& name)
{
    // Only ASCII letters, digits and '_' count.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

} // namespace

void TComponent::SetName(std::string name)
{
    // The name is written into the object line of form-resource text, which
    // only an identifier keeps readable.
    if (!name.empty() && !IsValidIdent(name))
        throw Exception("'" + name + "' is not a valid component name");
    FName = std::move(name);
}

const TPropertyList& TComponent::Properties() const
{
    // Built once, on the first call, and shared by every instance.
    static const TPropertyList properties = [] {
        TPropertyList list;
        TPropertyInfo name = Published("Name", &TComponent::Name, &TComponent::SetName);
        name.Stored = false; // written in the object line, not as a property
        list.push_back(std::move(name));
        list.push_back(Published("Tag", &TComponent::Tag, &TComponent::SetTag, std::int64_t{0}));
        return list;
    }();
    return properties;
}

TPropertyList TComponent::Inherit(const TPropertyList& base, TPropertyList own)
{
    TPropertyList list = base;
    list.insert(list.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return list;
}

namespace {

struct TPalette {
    std::vector<std::pair<std::string, TComponentClass>> Classes; // page, class
};

TPalette& Palette()
{
    static TPalette palette;
    return palette;
}

} // namespace

void RegisterComponents(const std::string& page, const std::vector<TComponentClass>& classes)
{
    auto& list = Palette().Classes;
    for (const TComponentClass& c : classes) {
        // A class registered again keeps its position but takes the new page and creation
        // function.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.second.Name == c.Name; });
        if (it != list.end())
            *it = {page, c};
        else
            list.emplace_back(page, c);
    }
}

const TComponentClass* FindComponentClass(const std::string& name)
{
    // The pointer addresses an element of the palette's vector, and a later registration that
    // appends may reallocate that vector.
    for (const auto& [page, c] : Palette().Classes)
        if (c.Name == name)
            return &c;
    return nullptr;
}

std::vector<std::string> PaletteClasses(const std::string& page)
{
    std::vector<std::string> names;
    for (const auto& [p, c] : Palette().Classes)
        if (p == page)
            names.push_back(c.Name);
    return names;
}
