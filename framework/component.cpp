#include "framework/component.h"

#include <algorithm>

#include "framework/text.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
  // Owned components go last-created first, so that a later component may rely on an earlier
  // one while it is torn down.
  while (!components_.empty()) {
    TComponent* child = components_.back();
    components_.pop_back();
    child->owner_ = nullptr;
    delete child;
  }
  if (owner_) owner_->Remove(this);
}

void TComponent::Remove(TComponent* child) {
  components_.erase(std::remove(components_.begin(), components_.end(), child), components_.end());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameTextAscii(c->Name(), name)) return c;
  return nullptr;
}

void TComponent::LoadComponents() {
  Loaded();
  // Copy: a Loaded handler may create components.
  std::vector<TComponent*> children = components_;
  for (TComponent* c : children) c->LoadComponents();
}

void TComponent::ChangeDpi(int dpi) {
  for (TComponent* component : components_) component->ChangeDpi(dpi);
}
