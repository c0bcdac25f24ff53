#include "toolkit/win32/AccessibleControl.h"

#include <ole2.h>
#include <oleacc.h>

#include <new>
#include <string>

#include "toolkit/win32/SystemFunction.h"

namespace toolkit::win32 {
namespace {

using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);
using CoInitializeExFn = HRESULT(WINAPI*)(void*, DWORD);

// Only from the system folder: never a DLL of that name beside the program.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return LoadLibraryW(path.c_str());
}

struct SystemParts {
  CreateStdAccessibleObjectFn createStandard = nullptr;
  LresultFromObjectFn lresultFrom = nullptr;
  SysAllocStringLenFn allocString = nullptr;
  CoInitializeExFn initializeCom = nullptr;

  bool complete() const { return createStandard && lresultFrom && allocString && initializeCom; }
};

// Loaded once and kept for the life of the program; the objects handed out
// call into them.
const SystemParts& Parts() {
  static const SystemParts parts = [] {
    SystemParts p;
    HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
    HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
    HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
    p.createStandard =
        FindSystemFunction<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
    p.lresultFrom = FindSystemFunction<LresultFromObjectFn>(oleacc, "LresultFromObject");
    p.allocString = FindSystemFunction<SysAllocStringLenFn>(oleaut32, "SysAllocStringLen");
    p.initializeCom = FindSystemFunction<CoInitializeExFn>(ole32, "CoInitializeEx");
    return p;
  }();
  return parts;
}

// The object handed to another process is marshalled through COM, which this
// thread joins as a single-threaded apartment on the first request (the message
// loop it runs is what such an apartment needs). Never left: the objects handed
// out may be called until the program ends.
void JoinApartment(const SystemParts& parts) {
  static const bool joined = [&parts] {
    parts.initializeCom(nullptr, COINIT_APARTMENTTHREADED);
    return true;
  }();
  (void)joined;
}

std::wstring TextOf(HWND hwnd) {
  if (!hwnd) return {};
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

bool NamedByItsCaption(ControlKind kind) {
  return kind != ControlKind::TextBox && kind != ControlKind::DropDownList;
}

bool Checkable(ControlKind kind) {
  return kind == ControlKind::OptionButton || kind == ControlKind::CheckBox;
}

// The system's accessible object of a control, with the name, role and checked
// state of the design.
class AccessibleControl final : public IAccessible {
 public:
  AccessibleControl(const AccessibleFacts& facts, IAccessible* standard, const SystemParts& parts)
      : facts_(facts), standard_(standard), parts_(parts) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // What else the system's object offers (the window it stands for, its children).
    return standard_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
    return standard_->Invoke(id, iid, lcid, flags, params, result, exception, badArgument);
  }

  // IAccessible: what the design decides
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = nullptr;
    HWND source = facts_.label ? facts_.label
                               : (NamedByItsCaption(facts_.kind) ? facts_.control : nullptr);
    const std::wstring text = AccessibleNameOf(TextOf(source));
    if (text.empty()) return S_FALSE;
    *name = parts_.allocString(text.data(), static_cast<UINT>(text.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = AccessibleRoleOf(facts_.kind);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT hr = standard_->get_accState(child, state);
    if (FAILED(hr) || !IsSelf(child) || !Checkable(facts_.kind) || state->vt != VT_I4) return hr;
    const bool checked = SendMessageW(facts_.control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    state->lVal = checked ? (state->lVal | STATE_SYSTEM_CHECKED) : (state->lVal & ~STATE_SYSTEM_CHECKED);
    return hr;
  }

  // IAccessible: the system's
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~AccessibleControl() { standard_->Release(); }

  AccessibleFacts facts_;
  IAccessible* standard_;  // owned: one reference
  const SystemParts& parts_;
  LONG refs_ = 1;
};

}  // namespace

std::wstring AccessibleNameOf(const std::wstring& caption) {
  std::wstring name;
  name.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;  // the next character stays, even "&"
    name += caption[i];
  }
  return name;
}

LONG AccessibleRoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::TextBox: return ROLE_SYSTEM_TEXT;
    case ControlKind::Frame: return ROLE_SYSTEM_GROUPING;
    case ControlKind::OptionButton: return ROLE_SYSTEM_RADIOBUTTON;
    case ControlKind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case ControlKind::CommandButton: return ROLE_SYSTEM_PUSHBUTTON;
    case ControlKind::DropDownList: return ROLE_SYSTEM_COMBOBOX;
  }
  return ROLE_SYSTEM_CLIENT;
}

LRESULT AnswerGetObject(const AccessibleFacts& facts, WPARAM wp, LPARAM lp) {
  // The object identifier is a DWORD; on 64 bits lParam carries it sign-extended or not.
  if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  const SystemParts& parts = Parts();
  if (!parts.complete()) return 0;
  void* standard = nullptr;
  if (FAILED(parts.createStandard(facts.control, OBJID_CLIENT, __uuidof(IAccessible), &standard)) ||
      !standard)
    return 0;
  auto* object = new (std::nothrow) AccessibleControl(facts, static_cast<IAccessible*>(standard), parts);
  if (!object) {
    static_cast<IAccessible*>(standard)->Release();
    return 0;
  }
  JoinApartment(parts);
  const LRESULT answer = parts.lresultFrom(__uuidof(IAccessible), wp, object);
  object->Release();  // the answer holds its own references
  return FAILED(static_cast<HRESULT>(answer)) ? 0 : answer;
}

}  // namespace toolkit::win32
