// Windows side of the folder seam. Paths may use either separator; paths this side makes use
// the backslash.
#include "base/folders.h"
#include "base/systemError.h"
#include "base/wideText.h"

#include <algorithm>
#include <vector>

#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

namespace pagrino::platform {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// "C:", "C:\" and "\\server\share" cannot be made; they are there or the path fails below them.
bool isRoot(const std::string& path) {
  if (path.size() == 2 && path[1] == ':') {
    return true;
  }
  if (path.size() == 3 && path[1] == ':' && isSeparator(path[2])) {
    return true;
  }
  if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    const size_t server = path.find_first_of("/\\", 2);
    return server == std::string::npos ||
           path.find_first_of("/\\", server + 1) == std::string::npos;
  }
  return false;
}

bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An absolute path: a drive and a separator, or a UNC path.
bool isAbsolute(const std::wstring& path) {
  return (path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         (path.size() > 1 && (path[0] == L'\\' || path[0] == L'/') &&
          (path[1] == L'\\' || path[1] == L'/'));
}

// The roaming AppData folder as the shell names it, for a process without %AppData%. The shell
// is loaded for this alone, from the system folder: every program start would pay for it.
std::optional<std::string> knownRoamingAppData() {
  using GetKnownFolder = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using FreeMemory = void(WINAPI*)(LPVOID);
  HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  HMODULE ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (shell == nullptr || ole == nullptr) {
    return std::nullopt;
  }
  auto getKnownFolder = reinterpret_cast<GetKnownFolder>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
  auto freeMemory =
      reinterpret_cast<FreeMemory>(reinterpret_cast<void*>(GetProcAddress(ole, "CoTaskMemFree")));
  if (getKnownFolder == nullptr || freeMemory == nullptr) {
    return std::nullopt;
  }
  wchar_t* known = nullptr;
  std::optional<std::string> dir;
  if (getKnownFolder(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &known) == S_OK &&
      known != nullptr && known[0] != L'\0') {
    dir = FromWide(known);
  }
  freeMemory(known);
  return dir;
}

// The security identifier of the user the process runs as, in its owner-only buffer.
std::vector<unsigned char> processUser() {
  std::vector<unsigned char> user;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return user;
  }
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  user.resize(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
    user.clear();
  }
  CloseHandle(token);
  return user;
}

PSID sidOf(std::vector<unsigned char>& tokenUser) {
  return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

// Whether the path is a folder itself (no reparse point) whose owner is the user.
bool isFolderOwnedBy(const std::wstring& path, PSID user) {
  HANDLE h =
      CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ok = ok && GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                             nullptr, nullptr, &descriptor) == ERROR_SUCCESS;
  ok = ok && owner != nullptr && EqualSid(owner, user);
  LocalFree(descriptor);
  CloseHandle(h);
  return ok;
}

std::string withoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && isSeparator(path.back()) && !isRoot(path)) {
    path.pop_back();
  }
  return path;
}

} // namespace

Error MakeDirAll(const std::string& path, unsigned /*mode: folders inherit their ACL*/) {
  const std::wstring wide = ToWide(path);
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (isFolder(wide)) {
      return {};
    }
    return SystemError("mkdir", path, ERROR_DIRECTORY);
  }
  const std::string trimmed = withoutTrailingSeparator(path);
  const auto slash = trimmed.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0) {
    const std::string parent = trimmed.substr(0, slash);
    if (!isRoot(parent) && !isSeparator(parent.back())) {
      if (Error e = MakeDirAll(parent, 0777)) {
        return e;
      }
    }
  }
  if (!CreateDirectoryW(wide.c_str(), nullptr)) {
    const DWORD err = GetLastError();
    if (err == ERROR_ALREADY_EXISTS && isFolder(wide)) {
      return {};
    }
    return SystemError("mkdir", path, err);
  }
  return {};
}

Result<std::vector<std::string>> ListDir(const std::string& path) {
  std::wstring pattern = ToWide(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
    pattern += L'\\';
  }
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  std::vector<std::string> names;
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // A folder with no entries at all (a drive's root can be one).
    if (err == ERROR_FILE_NOT_FOUND && isFolder(ToWide(path))) {
      return names;
    }
    return SystemError("open", path, err);
  }
  DWORD err = ERROR_NO_MORE_FILES;
  do {
    const std::string n = FromWide(entry.cFileName);
    if (n != "." && n != "..") {
      names.push_back(n);
    }
    if (!FindNextFileW(find, &entry)) {
      err = GetLastError();
      break;
    }
  } while (true);
  FindClose(find);
  if (err != ERROR_NO_MORE_FILES) {
    return SystemError("readdirent", path, err);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) {
    return b;
  }
  if (isSeparator(a.back())) {
    return a + b;
  }
  return a + "\\" + b;
}

std::string FolderOf(const std::string& file) {
  const size_t sep = file.find_last_of("\\/");
  if (sep == std::string::npos) {
    // "C:name" lies in the drive's current folder.
    return file.size() >= 2 && file[1] == ':' ? file.substr(0, 2) : std::string();
  }
  // The root of a drive or of the current drive keeps its separator.
  if (sep == 0 || (sep == 2 && file[1] == ':')) {
    return file.substr(0, sep + 1);
  }
  return file.substr(0, sep);
}

std::string PathFrom(const std::string& folder, const std::string& path) {
  const bool rooted = !path.empty() && isSeparator(path[0]);
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (folder.empty() || rooted || drive) {
    return path;
  }
  if (folder.size() == 2 && folder[1] == ':') {
    return folder + path;
  }
  return JoinPath(folder, path);
}

std::optional<std::string> UserConfigDir() {
  // %AppData%, as the user's session sets it; the known folder when it is missing or not an
  // absolute path.
  wchar_t value[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", value, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH && isAbsolute(std::wstring(value, n))) {
    return FromWide(std::wstring_view(value, n));
  }
  return knownRoamingAppData();
}

std::string TempDir() {
  wchar_t value[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 2, value);
  if (n == 0 || n > MAX_PATH + 1) {
    return "C:\\Windows\\Temp";
  }
  return withoutTrailingSeparator(FromWide(std::wstring_view(value, n)));
}

Result<std::string> PrivateTempDir(const std::string& name) {
  std::vector<unsigned char> tokenUser = processUser();
  if (tokenUser.empty()) {
    return SystemError("mkdir", JoinPath(TempDir(), name), GetLastError());
  }
  PSID user = sidOf(tokenUser);
  wchar_t* sidText = nullptr;
  if (!ConvertSidToStringSidW(user, &sidText)) {
    return SystemError("mkdir", JoinPath(TempDir(), name), GetLastError());
  }
  const std::wstring sid = sidText;
  LocalFree(sidText);
  const std::string path = JoinPath(TempDir(), name + "-" + FromWide(sid));

  // Made for the user alone: the user's full access, inherited by what is made inside, and
  // nothing inherited from the temporary folder.
  const std::wstring wide = ToWide(path);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return SystemError("mkdir", path, GetLastError());
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const bool made = CreateDirectoryW(wide.c_str(), &attributes) != 0;
  const DWORD err = GetLastError();
  LocalFree(descriptor);
  if (!made && err != ERROR_ALREADY_EXISTS) {
    return SystemError("mkdir", path, err);
  }
  // Whoever made it: only a real folder that belongs to the user will do.
  if (!isFolderOwnedBy(wide, user)) {
    return Error::msg("mkdir " + path + ": not a private folder of this user");
  }
  return path;
}

} // namespace pagrino::platform
