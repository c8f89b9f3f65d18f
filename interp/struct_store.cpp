// Struct blocks and the field access the interpreter core needs: reading a
// field's text, finding a member, releasing a struct.
#include <cstring>
#include <map>
#include <memory>

#include "interp/korva.h"

namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size;
};

// Every block of one interpreter, by address: the only memory an address
// handed back by its scripts may reach. Kept in the interpreter's extension
// slots, so one interpreter's blocks are not another's, and released after
// the variables that point into them.
struct Blocks {
  std::map<uintptr_t, Block> map;
  // The block the last check found (a struct's fields are read one after
  // another); forgotten when any block is freed.
  uintptr_t last_start = 0;
  size_t last_size = 0;
};
const char kBlocksKey = 0;
Blocks& blocks(interp* i) { return korvaExtension<Blocks>(i, &kBlocksKey); }


const char* after_first_dot(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? name.c_str() : name.c_str() + dot + 1;
}

const char* after_last_dot(const std::string& name) {
  size_t dot = name.rfind('.');
  const char* m = dot == std::string::npos ? name.c_str() : name.c_str() + dot + 1;
  const char* colon = std::strrchr(m, ':');
  return colon ? colon + 1 : m;
}

void remove_from_frames(interp* i, Var* field) {
  for (auto& f : i->frames) {
    bool here = false;
    for (const auto& v : f->variables) here = here || v.get() == field;
    if (!here) continue;
    korvaForgetLinksTo(i, field);
    f->variables.erase(field);
    return;
  }
}

void release_hook(interp* i, Var* root) { korvaStructRelease(i, root, false); }

}  // namespace

uintptr_t korvaBlockAlloc(interp* i, size_t size) {
  if (size == 0) return 0;
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size]());
  if (!bytes) return 0;
  auto address = reinterpret_cast<uintptr_t>(bytes.get());
  blocks(i).map[address] = Block{std::move(bytes), size};
  return address;
}

void korvaBlockFree(interp* i, uintptr_t address) {
  Blocks& b = blocks(i);
  b.map.erase(address);
  b.last_start = 0;
  b.last_size = 0;
}

bool korvaBlockContains(interp* i, uintptr_t address, size_t size) {
  Blocks& b = blocks(i);
  auto inside = [&](uintptr_t start, size_t block_size) {
    return address >= start && size <= block_size && address - start <= block_size - size;
  };
  if (b.last_size && inside(b.last_start, b.last_size)) return true;
  auto it = b.map.upper_bound(address);
  if (it == b.map.begin()) return false;
  --it;
  if (!inside(it->first, it->second.size)) return false;
  b.last_start = it->first;
  b.last_size = it->second.size;
  return true;
}

bool korvaFieldText(interp* i, const Var* field, std::string& out) {
  uintptr_t address = korvaVarAddress(field);
  size_t width = field->length > 0 ? static_cast<size_t>(field->length) : 0;
  out.clear();
  if (!address || !korvaBlockContains(i, address, width)) return false;
  const char* text = reinterpret_cast<const char*>(address);
  out.assign(text, strnlen(text, width));
  return true;
}

Var* korvaStructMember(const Var* root, const char* member, bool for_write) {
  if (!root || !root->members()) return nullptr;
  for (Var* v : *root->members()) {
    const char* m = for_write ? after_first_dot(v->name) : after_last_dot(v->name);
    if (std::strcmp(m, member) == 0) return v;
  }
  return nullptr;
}

bool resolveStructMember(interp* i, const char* root_name, const char* member, std::string& out) {
  Var* root = korvaGetVar(i, root_name, -1);
  if (!root || root->type != VT_STRUCT || root->value.empty() || root->length <= 0 || !root->members()) return false;
  if (member[0] == ':' && member[1] == ':') member += 2;
  if (const char* dot = std::strchr(member, '.')) member = dot + 1;
  Var* field = korvaStructMember(root, member, false);
  return field && korvaFieldText(i, field, out);
}

int korvaStructRelease(interp* i, Var* root, bool remove_fields) {
  if (!root || root->type != VT_STRUCT || root->link) return KORVA_ERROR;
  root->release_hook = nullptr;
  // Taken off the root first: removing a field reaches back into the frames.
  if (std::unique_ptr<std::vector<Var*>> fields = std::move(root->own_members); fields && remove_fields)
    for (Var* f : *fields) remove_from_frames(i, f);
  korvaBlockFree(i, korvaVarAddress(root));
  root->value.clear();
  return KORVA_OK;
}

// Struct roots get this hook so that dropping their frame frees the block.
void korvaMarkStructRoot(Var* root) { root->release_hook = release_hook; }
