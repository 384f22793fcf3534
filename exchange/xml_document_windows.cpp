// The XML parser on Windows: the system's XmlLite (xmllite.dll, on every
// Windows since XP SP3; Wine has it too), loaded when first needed, as MinGW
// brings its header but no import library.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <objidl.h>
#include <xmllite.h>

#include "exchange/xml_document.h"
#include "platform/errors.h"
#include "platform/windows_text.h"

namespace vsk::exchange {
namespace {

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// {7279FC81-709D-4095-B63D-69FE4B0D9030}
const GUID kXmlReader = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

// Releases a COM pointer when the scope ends, also when an exception leaves it. In ParseXml the
// reader is declared after the stream and so is released before it.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

std::string Text(const wchar_t* s, UINT length) { return platform::Narrow(std::wstring_view(s, length)); }

[[noreturn]] void Fail(const std::string& name, const std::string& why, int line) {
    EParserError e(name + ": not well-formed XML: " + why, line);
    e.file = name;
    throw e;
}

}  // namespace

XmlElement ParseXml(std::string_view text, const std::string& name) {
    // Looked up once, on the first call. A failure is remembered as well: `create` stays null and
    // each later call throws. The library is never unloaded, as the pointer must stay valid.
    static const CreateReader create = [] {
        HMODULE dll = LoadLibraryW(L"xmllite.dll");
        return dll ? reinterpret_cast<CreateReader>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateXmlReader")))
                   : nullptr;
    }();
    if (!create) throw EReadError("XML cannot be read on this system: xmllite.dll is not there");
    Released<IStream> stream;
    // A movable block of size zero would have no memory to lock, so empty text still asks for one
    // byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() ? text.size() : 1);
    if (!memory) throw EReadError("Out of memory while reading " + name);
    std::memcpy(GlobalLock(memory), text.data(), text.size());
    GlobalUnlock(memory);
    // TRUE makes the stream the owner of the memory, which is freed with it; only when this call
    // fails must it be freed here.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream.p))) {
        GlobalFree(memory);
        throw EReadError("Out of memory while reading " + name);
    }
    ULARGE_INTEGER size;
    size.QuadPart = text.size();
    // The block may be larger than asked for, and the stream takes its size from the block.
    // Without this the reader could meet stray bytes after the document.
    stream.p->SetSize(size);
    Released<IXmlReader> reader;
    if (FAILED(create(kXmlReader, reinterpret_cast<void**>(&reader.p), nullptr)))
        throw EReadError("XML cannot be read on this system: XmlLite gives no reader");
    // No document type: the exchange formats need none, and entities are
    // how XML bombs are built.
    reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (FAILED(reader.p->SetInput(stream.p))) Fail(name, "XmlLite does not take it", 1);
    XmlElement root;
    // The path from the root to the current element. Only the innermost element gains children, so
    // growing a vector never moves an element that is on this path.
    std::vector<XmlElement*> open;
    bool hasRoot = false;
    auto line = [&] {
        UINT n = 0;
        reader.p->GetLineNumber(&n);
        return static_cast<int>(n);
    };
    auto closeElement = [&] {
        XmlElement* done = open.back();
        open.pop_back();
        // Passes the finished element's text to its parent, as the parser on Linux does.
        if (!open.empty()) open.back()->text += done->text;
    };
    for (;;) {
        XmlNodeType type;
        const HRESULT hr = reader.p->Read(&type);
        // S_FALSE is the normal end of input, not a failure, and FAILED would not catch it.
        if (hr == S_FALSE) break;
        if (FAILED(hr)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
            Fail(name, std::string("XmlLite error ") + code, line());
        }
        const wchar_t* s = nullptr;
        UINT length = 0;
        if (type == XmlNodeType_Element) {
            XmlElement* element;
            if (open.empty()) {
                if (hasRoot) Fail(name, "a second document element", line());
                element = &root;
                hasRoot = true;
            } else {
                open.back()->children.emplace_back();
                element = &open.back()->children.back();
            }
            reader.p->GetLocalName(&s, &length);
            element->name = Text(s, length);
            element->line = line();
            // Asked before the attributes are visited, since the answer belongs to the node the
            // reader stands on.
            const bool empty = reader.p->IsEmptyElement();
            for (HRESULT a = reader.p->MoveToFirstAttribute(); a == S_OK; a = reader.p->MoveToNextAttribute()) {
                if (reader.p->IsDefault()) continue;
                reader.p->GetLocalName(&s, &length);
                // Converted to a string of its own at once, because `s` is used again for the
                // value.
                std::string attribute = Text(s, length);
                reader.p->GetValue(&s, &length);
                element->attributes.emplace_back(std::move(attribute), Text(s, length));
            }
            // Back from the attributes to the element they belong to before reading goes on.
            reader.p->MoveToElement();
            open.push_back(element);
            // XmlLite reports no end for <a/>, so it is closed here; otherwise what follows would
            // become its children.
            if (empty) closeElement();
        } else if (type == XmlNodeType_EndElement) {
            closeElement();
        } else if ((type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) &&
                   !open.empty()) {
            // Blanks between elements are kept as text too; outside the root there is no element
            // to take them, and they are passed over.
            reader.p->GetValue(&s, &length);
            open.back()->text += Text(s, length);
        }
    }
    // Input that ends without any element gets here, and the caller receives an error, not an
    // empty tree.
    if (!hasRoot) Fail(name, "no document element", line());
    return root;
}

}  // namespace vsk::exchange
