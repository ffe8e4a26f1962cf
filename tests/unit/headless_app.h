#pragma once
// A test fixture with an application on the headless backend.
#include <gtest/gtest.h>

#include <memory>

#include "framework/application.h"
#include "headless/headless_backend.h"

class HeadlessAppTest : public ::testing::Test {
 protected:
  HeadlessAppTest() {
    auto backend = std::make_unique<HeadlessBackend>();
    platform = backend.get();
    app = std::make_unique<TApplication>(std::move(backend));
    app->SetTitle("Velmora");
  }
  HeadlessBackend* platform;
  std::unique_ptr<TApplication> app;
};
