#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

#include "lib/context_thread.hpp"
#include "os/thread_probe.hpp"

namespace shell {
namespace {

TEST(ContextThread, BuildsOnAThreadOfItsOwnWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  std::thread::id builder_thread;
  std::string name;
  AppContext context = build_context_on_thread([&] {
    stack = test::current_thread_stack_size();
    name = test::current_thread_name();
    builder_thread = std::this_thread::get_id();
    AppContext c;
    c.config.identity.product_name = "built";
    return c;
  });
  EXPECT_EQ(context.config.identity.product_name, "built");
  EXPECT_NE(builder_thread, std::this_thread::get_id());
  EXPECT_GE(stack, 8u * 1024u * 1024u);
  EXPECT_EQ(name, "app-context");
}

TEST(ContextThread, AThreadThatCannotStartEndsTheProcessWith101) {
  const std::size_t impossible = SIZE_MAX / 2;
  EXPECT_EXIT(build_context_on_thread([] { return AppContext{}; }, impossible), ::testing::ExitedWithCode(101),
              "^unable to create thread with 8MiB stack: .+");
}

TEST(ContextThread, AFailingBuilderEndsTheProcessWith101) {
  EXPECT_EXIT(build_context_on_thread([]() -> AppContext { throw std::runtime_error("bundle table broken"); }),
              ::testing::ExitedWithCode(101),
              "bundle table broken\nthe application context failed during its creation");
}

TEST(AppContextBuild, CarriesTheConfigurationAndPackageInformation) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.package.name, "solmerand_vuvezo_history_offline");
  EXPECT_EQ(context.package.version, "0.1.0");
  EXPECT_EQ(context.package.authors, "you");
  ASSERT_EQ(context.config.windows.size(), 1u);
  const WindowConfig& main = context.config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Solmerand Zezuzi - History 2024");
  EXPECT_EQ(main.width, 1024);
  EXPECT_EQ(main.height, 768);
  EXPECT_TRUE(main.resizable);
  EXPECT_FALSE(main.centered);
  EXPECT_EQ(context.window_icon.rgba.size(), 4096u);
}

}  // namespace
}  // namespace shell
