/*
 * Joins several print jobs into one document by mapping report pages to members. A change of the
 * list through the public methods edits the entries, adjusts the registration with the members
 * where needed and ends in UpdateMembers, which has Update add up the page counts again. SlotOf
 * finds the member of a report page by walking the list afresh, so no table of first pages has to
 * be kept in step. For printing, StartPrint sets the orientation in use, and Draw then takes over
 * the member's page geometry before passing the page on under its local number.
 */
#include "PJMulti.h"

#include <algorithm>
#include <limits>

#include "PrintDevice.h"

namespace {

void RegisterWithMember(TCustomPrintJob* member, TCustomPrintJob* composite) {
  if (member == nullptr) return;
  try {
    member->AddPrintJobNotification(composite);
  } catch (...) {
    // A member that cannot register is still printed; the list operation goes on.
  }
}

// Exceptions stop here because the destructor calls this, and one leaving a destructor would end
// the program. An entry whose name did not resolve has no job and is passed over.
void UnregisterFromMember(TCustomPrintJob* member, TCustomPrintJob* composite) {
  if (member == nullptr) return;
  try {
    member->DeletePrintJobNotification(composite);
  } catch (...) {
  }
}

// Looks at the owner's direct children only, and the first match in their order wins. The
// composite passes itself as except, so a stored list with its own name cannot make it its own
// member.
TCustomPrintJob* FindOwnedJob(QObject* owner, const std::string& name, const TCustomPrintJob* except) {
  if (owner == nullptr) return nullptr;
  const QString wanted = QString::fromStdString(name);
  for (QObject* child : owner->children()) {
    auto* job = dynamic_cast<TCustomPrintJob*>(child);
    if (job != nullptr && job != except && job->objectName() == wanted) return job;
  }
  return nullptr;
}

}  // namespace

TCustomMultiPrintJob::TCustomMultiPrintJob(QObject* Owner) : TCustomPrintJob(Owner) {}

TCustomMultiPrintJob::~TCustomMultiPrintJob() {
  for (const PrintJobEntry& entry : FPrintJobs) UnregisterFromMember(entry.Job, this);
}

void TCustomMultiPrintJob::UpdateMembers() {
  JobsLockGuard lock(*this);
  Update();
}

void TCustomMultiPrintJob::Add(TCustomPrintJob* Job) { Insert(PrintJobCount(), Job); }

void TCustomMultiPrintJob::Insert(int32_t Index, TCustomPrintJob* Job) {
  if (Job == nullptr || Job == this) return;
  const auto at = static_cast<size_t>(std::clamp(Index, 0, PrintJobCount()));
  FPrintJobs.insert(FPrintJobs.begin() + static_cast<std::ptrdiff_t>(at), PrintJobEntry{Job->Name(), Job});
  RegisterWithMember(Job, this);
  UpdateMembers();
}

void TCustomMultiPrintJob::Delete(int32_t Index) {
  if (Index < 0 || Index >= PrintJobCount()) return;
  TCustomPrintJob* job = FPrintJobs[static_cast<size_t>(Index)].Job;
  // The entry goes first, so that the search below can only find a remaining duplicate.
  FPrintJobs.erase(FPrintJobs.begin() + Index);
  // The same job may stand in the list twice; it stays registered while an entry remains.
  if (IndexOf(job) < 0) UnregisterFromMember(job, this);
  UpdateMembers();
}

void TCustomMultiPrintJob::Clear() {
  for (const PrintJobEntry& entry : FPrintJobs) UnregisterFromMember(entry.Job, this);
  FPrintJobs.clear();
  UpdateMembers();
}

void TCustomMultiPrintJob::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex < 0 || CurIndex >= PrintJobCount() || NewIndex < 0 || NewIndex >= PrintJobCount()) return;
  const PrintJobEntry entry = FPrintJobs[static_cast<size_t>(CurIndex)];
  FPrintJobs.erase(FPrintJobs.begin() + CurIndex);
  // NewIndex counts in the list without the moved entry, which makes it the final position: moving
  // 0 to 2 in A B C D leaves B C D, then gives B C A D.
  FPrintJobs.insert(FPrintJobs.begin() + NewIndex, entry);
  UpdateMembers();
}

int32_t TCustomMultiPrintJob::IndexOf(const TCustomPrintJob* Job) const {
  for (size_t i = 0; i < FPrintJobs.size(); ++i) {
    if (Job != nullptr && FPrintJobs[i].Job == Job) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TCustomMultiPrintJob::IndexOfName(const std::string& Name) const {
  for (size_t i = 0; i < FPrintJobs.size(); ++i) {
    if (FPrintJobs[i].Name == Name) return static_cast<int32_t>(i);
  }
  return -1;
}

TCustomPrintJob* TCustomMultiPrintJob::GetPrintJob(int32_t Index) const {
  if (Index < 0 || Index >= PrintJobCount()) return nullptr;
  return FPrintJobs[static_cast<size_t>(Index)].Job;
}

int64_t TCustomMultiPrintJob::FirstPageOf(size_t Index) const {
  int64_t first = 1;
  for (size_t i = 0; i < Index && i < FPrintJobs.size(); ++i) {
    if (FPrintJobs[i].Job != nullptr) first += FPrintJobs[i].Job->PageCount();
  }
  return first;
}

// Members with 3 and 2 pages cover pages 1 to 3 and 4 to 5. For page 4 the first range ends too
// early, first becomes 4 and the second member is returned with First 4, which GetLocalPage turns
// into 4 - 4 + 1 = 1. The sum has 64 bits, so that large page counts do not overflow it.
TCustomMultiPrintJob::PageSlot TCustomMultiPrintJob::SlotOf(int32_t Page) const {
  int64_t first = 1;
  for (const PrintJobEntry& entry : FPrintJobs) {
    if (entry.Job == nullptr) continue;
    const int64_t count = entry.Job->PageCount();
    if (Page >= first && Page < first + count) return PageSlot{entry.Job, first};
    first += count;
  }
  return PageSlot{};
}

TCustomPrintJob* TCustomMultiPrintJob::GetPageJob(int32_t Page) const { return SlotOf(Page).Job; }

int32_t TCustomMultiPrintJob::GetLocalPage(int32_t Page) const {
  const PageSlot slot = SlotOf(Page);
  return slot.Job != nullptr ? static_cast<int32_t>(Page - slot.First + 1) : 0;
}

int32_t TCustomMultiPrintJob::GetGlobalPage(const TCustomPrintJob* Job, int32_t Page) const {
  const int32_t index = IndexOf(Job);
  if (index < 0) return -1;
  // A member starting at report page 4 has its page 2 at 4 + 2 - 1 = 5. For a job listed twice the
  // result belongs to its first entry.
  const int64_t global = FirstPageOf(static_cast<size_t>(index)) + Page - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(global, -1, std::numeric_limits<int32_t>::max()));
}

std::vector<std::string> TCustomMultiPrintJob::PrintJobNames() {
  std::vector<std::string> names;
  for (PrintJobEntry& entry : FPrintJobs) {
    if (entry.Job != nullptr) entry.Name = entry.Job->Name();
    names.push_back(entry.Name);
  }
  return names;
}

void TCustomMultiPrintJob::SetPrintJobNames(const std::vector<std::string>& Names) {
  for (const PrintJobEntry& entry : FPrintJobs) UnregisterFromMember(entry.Job, this);
  FPrintJobs.clear();
  for (const std::string& name : Names) {
    TCustomPrintJob* job = FindOwnedJob(Owner(), name, this);
    FPrintJobs.push_back(PrintJobEntry{name, job});
    RegisterWithMember(job, this);
  }
  UpdateMembers();
}

TCustomPrintJob* TCustomMultiPrintJob::ActiveInstance(int32_t PageIndex) {
  TCustomPrintJob* job = GetPageJob(PageIndex);
  return job != nullptr ? job : this;
}

void TCustomMultiPrintJob::Update() {
  if (UpdateLocked()) return;
  int64_t pages = 0;
  for (const PrintJobEntry& entry : FPrintJobs) {
    if (entry.Job != nullptr) pages += entry.Job->PageCount();
  }
  SetPageCount(static_cast<int32_t>(std::min<int64_t>(pages, std::numeric_limits<int32_t>::max())));
  JobsLockGuard lock(*this);
  TCustomPrintJob::Update();
}

void TCustomMultiPrintJob::Draw(platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target) {
  if (DrawLocked()) return;
  TCustomPrintJob* job = GetPageJob(PageIndex);
  if (job == nullptr) return;
  {
    // Held for the setters only: an Update they cause returns at once instead of adding up the
    // pages again in the middle of drawing.
    UpdateLockGuard lock(*this);
    // The units too: a custom size means nothing in another unit.
    SetPageUnits(job->PageUnits());
    SetPageMode(job->PageMode());
    SetPageWidth(job->PageWidth());
    SetPageHeight(job->PageHeight());
  }
  if (Target == dtPrint) {
    const TPageOrientation orientation = job->Orientation();
    // orDefault leaves the device as it is. After landscape, default, landscape the third member
    // causes no call, because FOldOrientation still says landscape.
    if (orientation != orDefault && orientation != FOldOrientation) {
      FOldOrientation = orientation;
      // The printing loop gave the device this orientation before the sheet started; for a loop of someone
      // else's it applies from the next sheet on (a layout change never ends the running document).
      platform::PrintDevice& device = platform::CurrentPrintDevice();
      const int code = orientation == orLandscape ? platform::kOrientationLandscape : platform::kOrientationPortrait;
      if (device.orientationCode() != code) device.setOrientationCode(code);
    }
  }
  FCurPage = PageIndex;
  job->Draw(TheCanvas, GetLocalPage(PageIndex), Target);
}

void TCustomMultiPrintJob::StartPrint() {
  TCustomPrintJob* first = nullptr;
  for (const PrintJobEntry& entry : FPrintJobs) {
    if (entry.Job != nullptr) {
      first = entry.Job;
      break;
    }
  }
  FOldOrientation = first != nullptr ? first->Orientation() : orDefault;
  TCustomPrintJob::StartPrint();
}

void TCustomMultiPrintJob::Notification(TCustomPrintJob* AComponent) {
  // Removes each entry of the job, since it may be listed twice, and makes no call on it, since it
  // may be in the middle of its destruction. AComponent must not be nullptr, which would match the
  // entries of unresolved names.
  FPrintJobs.erase(std::remove_if(FPrintJobs.begin(), FPrintJobs.end(),
                                  [AComponent](const PrintJobEntry& entry) { return entry.Job == AComponent; }),
                   FPrintJobs.end());
}
