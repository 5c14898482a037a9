/*
 * Each function fetches the repository singleton afresh, and a stored copy is known to callers
 * only by the id that the save returned.
 */
#include "operations/fixes/XAVRepositoryCopies.h"

#include "binding/CosCalls.h"
#include "pdfmodel/cos/CosObjRepository.h"

int SaveInRepository(CosObj value, PDDoc source) {
  CosObjRepository* repository = CosObjRepository::Instance();
  if (repository == nullptr || CosObjGetType(value) == CosNull) return -1;
  return repository->AddFiltered(value, &MakeRepositoryLink, &source);
}

CosObj CopyFromRepository(int id, PDDoc target) {
  CosObjRepository* repository = CosObjRepository::Instance();
  // A -1 from a failed save ends here as the null object.
  if (id < 0 || repository == nullptr || !repository->Has(id)) return CosNewNull();
  CosObj stored = repository->Get(id);
  // The stored object's indirectness is passed on, so a direct value comes back direct.
  return CopyCosObjToDocFiltered(stored, PDDocGetCosDoc(target), CosObjIsIndirect(stored) != 0,
                                 &ResolveRepositoryLink, &target);
}

void RemoveFromRepository(int id) {
  CosObjRepository* repository = CosObjRepository::Instance();
  if (id >= 0 && repository != nullptr) repository->Remove(id);
}
