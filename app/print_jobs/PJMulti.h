#pragma once

// The composite print job: several print jobs strung together into one document with continuous page numbers.
// It owns no content and delegates each page to the member that holds it: the members in list order take
// consecutive report pages, each as many as its PageCount.  It holds its members by reference only and registers
// with each (AddPrintJobNotification), so that a member's update updates it and a member that is destroyed leaves
// its list.

#include <cstdint>
#include <string>
#include <vector>

#include "PSJob.h"

// One member entry: the member's component name and the member (nullptr for a stored name that did not resolve).
struct PrintJobEntry {
  std::string Name;
  TCustomPrintJob* Job = nullptr;
};

class TCustomMultiPrintJob : public TCustomPrintJob {
 public:
  explicit TCustomMultiPrintJob(QObject* Owner = nullptr);
  // Unregisters from every member.
  ~TCustomMultiPrintJob() override;

  int32_t PrintJobCount() const { return static_cast<int32_t>(FPrintJobs.size()); }
  const std::vector<PrintJobEntry>& PrintJobList() const { return FPrintJobs; }

  // Enter Job (under its name) at the end or at Index (clamped to the list), register with it, update.  A null
  // job and the composite itself are refused.
  void Add(TCustomPrintJob* Job);
  void Insert(int32_t Index, TCustomPrintJob* Job);
  // Unregister from the member at Index and remove it (nothing for an index outside the list), update.
  void Delete(int32_t Index);
  // Unregister from every member, empty the list, update.
  void Clear();
  // The member at CurIndex goes to NewIndex (nothing when either is outside the list), update.
  void Move(int32_t CurIndex, int32_t NewIndex);
  int32_t IndexOf(const TCustomPrintJob* Job) const;
  int32_t IndexOfName(const std::string& Name) const;
  // The member at Index; nullptr outside the list.
  TCustomPrintJob* GetPrintJob(int32_t Index) const;

  // The member that holds report page Page (1-based), nullptr when none does.
  TCustomPrintJob* GetPageJob(int32_t Page) const;
  // Page's number within that member (1-based); 0 when no member holds it.
  int32_t GetLocalPage(int32_t Page) const;
  // The report page of a member's page Page; -1 when Job is not a member.
  int32_t GetGlobalPage(const TCustomPrintJob* Job, int32_t Page) const;
  // The report page being drawn.
  int32_t Get_CurPage() const { return FCurPage; }

  // The member list as stored (the property "PrintJobs"): the members' current names in order.
  std::vector<std::string> PrintJobNames();
  // A stored member list: each name is resolved among the jobs of the composite's owner (a name that is not
  // there keeps an empty entry, which takes no pages), the composite registers with every member and updates.
  void SetPrintJobNames(const std::vector<std::string>& Names);

  // The member of Page, or the composite when no member holds it.
  TCustomPrintJob* ActiveInstance(int32_t PageIndex) override;
  // PageCount := the sum of the members' page counts (at least 1), then the base update with the jobs lock held
  // (composites holding this one are not notified back).  Nothing while update-locked.
  void Update() override;
  // The member's page: the composite's page mode and size follow the member's (its geometry is the member's),
  // then the member draws its local page.  Nothing while draw-locked or when no member holds the page.
  void Draw(platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target) override;
  // The orientation in use starts as the first member's.
  void StartPrint() override;

 protected:
  void Notification(TCustomPrintJob* AComponent) override;

 private:
  // Update with the jobs lock held.
  void UpdateMembers();
  // The first report page of the entry at Index.
  int64_t FirstPageOf(size_t Index) const;
  // The member holding report page Page and its first report page; no job when none holds it.
  struct PageSlot {
    TCustomPrintJob* Job = nullptr;
    int64_t First = 0;
  };
  PageSlot SlotOf(int32_t Page) const;

  // The member list (hides the base's notify list of the same name, which is private to the base).
  std::vector<PrintJobEntry> FPrintJobs;
  TPageOrientation FOldOrientation = orDefault;
  int32_t FCurPage = 0;
};

// The composite job as the report uses it.
class TMultiPrintJob : public TCustomMultiPrintJob {
 public:
  using TCustomMultiPrintJob::TCustomMultiPrintJob;
};
