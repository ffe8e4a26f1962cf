#include "probe/free_resource_percent.h"
#include "probe/records.h"

TResources::TResources(std::shared_ptr<FamilySource> family, std::shared_ptr<Kernel16Api> kernel16)
    : family_(std::move(family)), kernel16_(std::move(kernel16)) {}

void TResources::Update() {
  if (family_->Family() == ProbeFamily::NT) {
    SystemResources = 100;
    GDIResources = 100;
    UserResources = 100;
    return;
  }
  // Each figure is stored as soon as its call returns, so a failing call keeps the later ones.
  SystemResources = static_cast<uint8_t>(FreeResourcePercent(*kernel16_, 0));
  GDIResources = static_cast<uint8_t>(FreeResourcePercent(*kernel16_, 1));
  UserResources = static_cast<uint8_t>(FreeResourcePercent(*kernel16_, 2));
}
