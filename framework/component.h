#pragma once
// Components: objects with an owner, a name and a tag. An owner frees the components it owns
// when it is destroyed; a component destroyed on its own leaves its owner's list first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

// Event handlers are bound to an object (a lambda capturing it, or std::bind). An event is
// called only when a handler is assigned.
using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // Plain per-component storage; the component itself never uses it.
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // The owned component with this name (ASCII case ignored), or nullptr.
  TComponent* FindComponent(const std::string& name) const;

  // Called once the stored properties of a component have been applied (see LoadComponents).
  virtual void Loaded() {}

  // Calls Loaded on this component and then on every owned component, in creation order.
  void LoadComponents();

  // The window this component belongs to now lies on a screen of another resolution (dots per
  // inch): components with windows of their own lay them out again. Reaches every owned
  // component, in creation order.
  virtual void ChangeDpi(int dpi);

 private:
  void Insert(TComponent* child) { components_.push_back(child); }
  void Remove(TComponent* child);

  TComponent* owner_;
  std::string name_;
  int32_t tag_ = 0;
  std::vector<TComponent*> components_;
};
