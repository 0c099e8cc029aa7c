// Benchmark: decoding the largest bundle entry through the bundle lookup,
// beside the `brotli -d` command-line tool on the very same stream.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lib/bundle.hpp"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double time_ms(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  const shell::AssetBundle bundle = shell::embedded_bundle();
  const shell::BundleEntry* largest = nullptr;
  for (const auto& e : bundle.entries())
    if (!largest || e.stored_size > largest->stored_size) largest = &e;
  if (!largest) return 1;

  const std::string stream_path = "/tmp/bundle_decode_bench.br";
  std::ofstream(stream_path, std::ios::binary)
      .write(reinterpret_cast<const char*>(largest->stored), static_cast<std::streamsize>(largest->stored_size));

  std::size_t decoded_size = 0;
  std::vector<double> ours, tool, spawn;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(time_ms([&] { decoded_size = bundle.lookup(largest->key)->size(); }));
    const std::string command = "brotli -d -c " + stream_path + " > /dev/null";
    tool.push_back(time_ms([&] {
      if (std::system(command.c_str()) != 0) std::exit(1);
    }));
    spawn.push_back(time_ms([&] {
      if (std::system("true") != 0) std::exit(1);
    }));
  }
  std::remove(stream_path.c_str());

  std::printf("largest entry: %.*s (%zu bytes stored, %zu decoded), median of %d runs\n",
              static_cast<int>(largest->key.size()), largest->key.data(), largest->stored_size, decoded_size, runs);
  std::printf("%-28s %10.1f ms\n", "bundle lookup (in process)", median(ours));
  std::printf("%-28s %10.1f ms\n", "brotli -d (to /dev/null)", median(tool));
  std::printf("%-28s %10.1f ms\n", "  of which process start", median(spawn));
  std::printf("%-28s %10.2f\n", "ratio lookup / brotli -d", median(ours) / median(tool));
  std::printf("%-28s %10.2f\n", "ratio, process start removed",
              median(ours) / std::max(0.01, median(tool) - median(spawn)));
  return 0;
}
