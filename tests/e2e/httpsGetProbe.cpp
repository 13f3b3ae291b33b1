// Runs one GET through the HTTPS client seam, for the end-to-end tests of the client on its
// own: prints "status: <line>" when the headers arrive, writes the body to a file and prints
// "request: <text>" or "read: <text>" for a failure. How long the GET took goes to standard
// error ("elapsed-ms: <n>"), so that the time of starting the program does not count.
//
//   httpsGetProbe <address> <body file> [overall ms] [header ms]
#include "https/httpsClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s address bodyfile [overall-ms] [header-ms]\n", argv[0]);
    return 2;
  }
  wendmark::http::ClientSettings settings;
  if (argc > 3) {
    settings.overallLimit = std::chrono::milliseconds(std::atol(argv[3]));
  }
  if (argc > 4) {
    settings.headerLimit = std::chrono::milliseconds(std::atol(argv[4]));
  }
  auto client = wendmark::http::MakeHttpsClient(settings);
  std::string body;
  auto printStatus = [](std::string_view line) {
    std::printf("status: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
  };
  const auto started = std::chrono::steady_clock::now();
  wendmark::http::GetOutcome got = client->get(argv[1], printStatus, body);
  const auto took = std::chrono::steady_clock::now() - started;
  std::fprintf(
      stderr, "elapsed-ms: %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr || std::fwrite(body.data(), 1, body.size(), f) != body.size()) {
    std::perror(argv[2]);
    return 2;
  }
  std::fclose(f);
  if (got.request) {
    std::printf("request: %s\n", got.request.message().c_str());
  }
  if (got.read) {
    std::printf("read: %s\n", got.read.message().c_str());
  }
  return got.request || got.read ? 1 : 0;
}
