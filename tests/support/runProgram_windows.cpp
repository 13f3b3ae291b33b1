/*
 * Starts a child through CreateProcessW with NUL as its input and a pipe for each output stream,
 * after building the single command line and the environment block that call expects. A second
 * thread reads the error pipe while the calling thread reads the output pipe; the exit code is
 * fetched after both have ended and the process is done.
 */
#include "support/runProgram.h"

#include "base/wideText.h"

#include <stdexcept>
#include <thread>

#include <windows.h>

namespace wendmark::test {
namespace {

using pagrino::platform::ToWide;

// One argument as the C runtime and CommandLineToArgvW read it back.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring out = L"\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(arg[i]);
  }
  out.push_back(L'"');
  return out;
}

bool sameName(const std::wstring& entry, const std::wstring& name) {
  // The '=' must follow the name directly, so PATH matches Path=C:\bin, as case is ignored, but
  // not PATHEXT=.EXE.
  return entry.size() > name.size() && entry[name.size()] == L'=' &&
         CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// The current environment with the entries replaced or added, as CreateProcessW takes it.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::wstring> entries;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* p = current; *p != L'\0'; p += wcslen(p) + 1) {
    entries.emplace_back(p);
  }
  FreeEnvironmentStringsW(current);
  for (const auto& [k, v] : env) {
    const std::wstring name = ToWide(k);
    // Every spelling of the name goes first; of two env pairs with the same name the later one
    // therefore stays.
    std::erase_if(entries, [&](const std::wstring& e) { return sameName(e, name); });
    entries.push_back(name + L"=" + ToWide(v));
  }
  std::wstring block;
  for (const auto& e : entries) {
    block += e;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

std::string drain(HANDLE pipe) {
  std::string text;
  char buf[4096];
  DWORD n = 0;
  // ReadFile fails once the pipe is empty and all its write handles are closed, which ends the
  // loop; the caller must have closed its own before.
  while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
    text.append(buf, n);
  }
  return text;
}

} // namespace

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& argv,
                      const std::string& workDir,
                      const std::vector<std::pair<std::string, std::string>>& env) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);

  std::wstring commandLine;
  for (const auto& a : argv) {
    // quoted() turns an empty argument into two quotes, so an empty commandLine means that no
    // argument came before.
    commandLine += (commandLine.empty() ? L"" : L" ") + quoted(ToWide(a));
  }
  std::wstring program = ToWide(path);
  for (auto& c : program) {
    c = c == L'/' ? L'\\' : c;
  }
  std::wstring block = environmentBlock(env);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nul;
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  // Under wine a start once failed with error 1359 (an internal error) while other test
  // programs were starting in the same prefix: a start is tried three times before it fails.
  const std::wstring dir = ToWide(workDir);
  BOOL started = FALSE;
  DWORD startError = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) {
      Sleep(200);
    }
    started =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, block.data(), dir.c_str(), &start, &process);
    // Taken at once, since the later CloseHandle calls may overwrite the last error.
    startError = started ? ERROR_SUCCESS : GetLastError();
  }
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(nul);
  ProgramRun run;
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("CreateProcess failed: " + std::to_string(startError));
  }
  // If the pipes were read one after the other, a child that fills the error pipe would block
  // while this side still waits for the end of its output.
  std::thread errReader([&] { run.err = drain(errRead); });
  run.out = drain(outRead);
  errReader.join();
  CloseHandle(outRead);
  CloseHandle(errRead);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  run.status = GetExitCodeProcess(process.hProcess, &code) ? static_cast<int>(code) : -1;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return run;
}

} // namespace wendmark::test
