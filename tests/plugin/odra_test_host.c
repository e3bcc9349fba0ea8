/* A stand-in for the room simulator: loads Dunmar-Vantu-v1.so by its absolute path, resolves its 62 names with
 * dlsym and nothing else, and drives it as a host does, checking every answer.  Exits 0 when every check passed.
 *
 *   odra_test_host <folder made by odra_host_fixture> [--global]
 *
 * With --global the driver is first loaded on its own and the plug-in then with RTLD_GLOBAL: both export the same
 * names, and each must still answer with its own functions.  Compiled as ISO C against the plug-in's header. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "abi_c_check_support.h"
#include "odra_plugin.h"

/* Drives the plug-in through its C interface and counts wrong answers. BindPlugin fills a table of
   function pointers, RunWithoutDriver checks the stub answers of a copy with no driver beside it,
   and RunWithDriver walks one loaded copy through numbered sections. A failed check is printed and
   counted in the shared failures counter, and the run goes on, so one run can report several
   faults; main turns the count into the exit code. The sections share state inside the plug-in
   (selected file, seat, room parameters, filter, flag), so their order matters, and a section that
   changes a value the later level checks depend on puts it back. */
#define HOST_CHECK(cond, ...)                                      \
  do {                                                             \
    if (!(cond)) {                                                 \
      ++failures;                                                  \
      fprintf(stderr, "odra_test_host:%d: %s: ", __LINE__, #cond); \
      fprintf(stderr, __VA_ARGS__);                                \
      fprintf(stderr, "\n");                                       \
    }                                                              \
  } while (0)

/* The plug-in's exports, resolved by name, with the types the header gives them. */
/* clang-format off */
#define HOST_EXPORTS(X)                                                                                           \
  X(DLLVersion) X(DLLClass) X(DLLGetFiles) X(DLLInstallFiles) X(DLLGetCaps) X(DLLGetComponents) X(DLLGetName)     \
  X(DLLGetManufacturer) X(DLLGetSymmetry) X(DLLGetValidBands) X(DLLGetDirectivity) X(DLLGetSensitivity)           \
  X(DLLGetMaxPower) X(DLLGetImpedance) X(DLLGetFlag) X(DLLSetFlag) X(DLLGetDataResolution) X(DLLInitLibrary)      \
  X(RP_GetNumber) X(RP_GetID) X(RP_GetType) X(RP_GetLabel) X(RP_GetDefault) X(RP_GetMinimum) X(RP_GetMaximum)     \
  X(RP_SetValue) X(IP_GetNumber) X(IP_GetID) X(IP_GetType) X(IP_GetLabel) X(IP_GetDefault) X(IP_GetMinimum)       \
  X(IP_GetMaximum) X(IP_SetValue) X(IP_GetValue) X(IP_ShowDialog) X(IP_GetFilterDef) X(IP_GetFilterMin)           \
  X(IP_GetFilterMax) X(IP_SetFilter) X(CI_GetFreeID) X(CI_MakeCurrent) X(CI_Release) X(CI_SetLspkPosition3fv)     \
  X(CI_SetLspkAngles3fv) X(CI_SetSeatPosition3fv) X(CI_SetSeatAngles3fv) X(CI_GetDistance) X(CI_GetPulse)         \
  X(CI_GetPulses) X(CI_GetCompSPL1m) X(CI_GetCompDirectivity) X(CI_GetCompPosition3fv) X(CI_GetCompAngles3fv)     \
  X(CI_GetCompDistance) X(CI_GetCompFR) X(CI_GetComponents) X(CS_GetSymmetry) X(CS_GetVertexNumber)               \
  X(CS_GetVertexArray) X(CS_GetEdgeNumber) X(CS_GetEdgeArray)
/* clang-format on */
#define HOST_MEMBER(name) __typeof__(&name) name;
/* One pointer per export, named like the function it holds. __typeof__ does not evaluate its
   operand, so naming the functions here takes their types from the header without making the
   program link against the plug-in. */
struct Plugin {
  HOST_EXPORTS(HOST_MEMBER)
};
#undef HOST_MEMBER

/* Every name bound (a missing one counts as a failure); false when one is missing. */
#define HOST_BIND(name) Bind(library, #name, &p->name, sizeof p->name);
static int BindPlugin(void* library, struct Plugin* p) {
  /* The counter is shared by the whole program, so success is judged by the difference since
     entry; checks that failed earlier do not make a complete binding look broken. */
  const int before = failures;
  HOST_EXPORTS(HOST_BIND)
  return failures == before;
}
#undef HOST_BIND

/* Prints the reason but does not count a failure; callers check the result with HOST_CHECK. Each
   successful load holds a reference that needs its own dlclose. */
static void* Load(const char* path, int mode) {
  void* library = dlopen(path, mode);
  if (library == NULL) fprintf(stderr, "odra_test_host: cannot load %s: %s\n", path, dlerror());
  return library;
}

/* ISO 9613-1 pure-tone absorption in dB per metre (reference 101325 Pa, 293.15 K, triple point 273.16 K). */
static double AirDBPerMetre(double tempC, double pressurePa, double humidity, double f) {
  /* Absolute temperature, pressure relative to the reference, and temperature relative to the
     reference. At 20 degrees tr is 1; the default 101300 Pa gives pr = 0.99975. */
  const double t = tempC + 273.15, pr = pressurePa / 101325.0, tr = t / 293.15;
  /* Relative humidity in percent becomes the molar share of water vapour in percent: 60 at 20
     degrees and 101300 Pa gives about 1.38. */
  const double h = humidity * pow(10.0, -6.8346 * pow(273.16 / t, 1.261) + 4.6151) / pr;
  /* Relaxation frequencies of oxygen and nitrogen in Hz. With h = 1.38 at 20 degrees they come to
     roughly 44 kHz and 400 Hz; the exponent in frN is then zero, which leaves 9 + 280 h. */
  const double frO = pr * (24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h));
  const double frN = pr * pow(tr, -0.5) * (9.0 + 280.0 * h * exp(-4.170 * (pow(tr, -0.33333333) - 1.0)));
  /* The factor 8.686 is 20 / ln 10 and turns nepers into dB. The result is per metre, so callers
     multiply it by the path length. */
  return 8.686 * f * f *
         (1.84e-11 / pr * sqrt(tr) + pow(tr, -2.5) * (0.01275 * exp(-2239.1 / t) / (frO + f * f / frO) +
                                                      0.1068 * exp(-3352.0 / t) / (frN + f * f / frN)));
}

/* 20 log10 |p| above 20 uPa, less 3 dB: the driver's level of a linear pressure. */
static double LevelDB(double p) { return 20.0 * log10(fabs(p)) - (20.0 * log10(sqrt(2.0) * 2e-5) - 3.0); }

/* Third-octave centre frequency for a zero-based index: k = 1 gives 125 Hz, k = 10 gives 1000 Hz
   and k = 19 gives 8000 Hz. The plug-in's band arguments are one-based, so its band 11 is k = 10
   here. */
static double Band(int k) { return 62.5 * pow(2.0, (k + 2) / 3.0); }

/* Expected values read from the fixture's reference.txt: balloon file names in the order the
   plug-in must list them, the cabinet height, and for the pattern file one directivity value for
   all bands and 21 linear pressures. */
struct Reference {
  char files[8][64];
  int fileCount;
  double height, patternDI, patternP[21];
};

static int ReadReference(const char* path, struct Reference* r) {
  FILE* in = fopen(path, "r");
  int ok = in != NULL;
  int k;
  char line[64];
  /* Cleared before the open is tested, because RunWithDriver carries on after a failed read;
     fileCount is then 0 and its loop over the files does nothing. */
  memset(r, 0, sizeof *r);
  if (!ok) return 0;
  ok = fscanf(in, "%63s", line) == 1 && strcmp(line, "files") == 0;
  while (ok && r->fileCount < 4 && fscanf(in, "%63s", r->files[r->fileCount]) == 1) ++r->fileCount;
  /* The loop above takes up to four words as names without looking at them, so the file has to
     list four. With three, the word height would be stored as a name and this match would fail. */
  ok = ok && fscanf(in, " height %lf pattern_di %lf pattern_p", &r->height, &r->patternDI) == 2;
  for (k = 0; ok && k < 21; ++k) ok = fscanf(in, "%lf", &r->patternP[k]) == 1;
  fclose(in);
  return ok;
}

/* A record of `words` words with text, the rest filled with 0x5a. */
static void MakeRecord(int32_t* record, int capacityWords, int32_t words, const char* text) {
  /* The capacity sizes the fill, while the words value is what the plug-in is told, and the two
     may differ on purpose. Words left alone still read 0x5a5a5a5a, which lets a check see that
     nothing was written. The text and its terminator must fit in the capacity less one word. */
  memset(record, 0x5a, (size_t)capacityWords * 4);
  record[0] = words;
  if (text != NULL) memcpy(record + 1, text, strlen(text) + 1);
}

/* Selects a balloon file for the current handle through input parameter 1 and returns the
   plug-in's own code: 0 when the file is accepted, -1 as expected for the damaged one. */
static int32_t SelectFile(const struct Plugin* p, const char* name) {
  int32_t record[64];
  MakeRecord(record, 64, 64, name);
  return p->IP_SetValue(1, record);
}

static void SetSeat(const struct Plugin* p, float x, float y, float z) {
  const float seat[3] = {x, y, z};
  HOST_CHECK(p->CI_SetSeatPosition3fv((void*)seat) == 0, "seat");
}

/* Levels at the seat (0, -10, 0) against the reference pressures, the air of the given room and a gain. */
static void CheckLevels(const struct Plugin* p,
                        const struct Reference* r,
                        double tempC,
                        double pressurePa,
                        double humidity,
                        double gain,
                        int withAir,
                        const char* what) {
  /* Requires the loudspeaker at the origin and the seat ten metres away. The climate arguments are
     the values the plug-in should end up using, which may differ from those set: a temperature set
     to 150 is checked as 100. */
  float level[21];
  int k;
  HOST_CHECK(p->CI_GetCompFR(1, level, NULL, NULL) == 0, "%s", what);
  for (k = 0; k < 21; ++k) {
    /* Ten metres of air between loudspeaker and seat, in dB. The reference pressures leave this
       loss out, so it is subtracted separately and can be dropped when the absorption is switched
       off. */
    const double air = withAir ? AirDBPerMetre(tempC, pressurePa, humidity, Band(k)) * 10.0 : 0.0;
    const double expected = LevelDB(r->patternP[k]) + gain - air;
    HOST_CHECK(fabs(level[k] - expected) < 0.001, "%s band %d: %.5f, expected %.5f", what, k + 1, level[k], expected);
  }
}

/* Stub answers before DLLInitLibrary (or without the driver). */
static void CheckStubs(const struct Plugin* p, const char* where) {
  char* text = NULL;
  char label[512];
  int32_t record[8];
  HOST_CHECK(p->DLLVersion() == 0, "%s", where);
  HOST_CHECK(p->DLLGetName(&text) == 0 && strcmp(text, "Vantu") == 0, "%s", where);
  HOST_CHECK(p->DLLGetManufacturer(&text) == 0 && strcmp(text, "Dunmar") == 0, "%s", where);
  HOST_CHECK(p->IP_GetLabel(1, label) == 0 && strcmp(label, "no label") == 0, "%s", where);
  /* The fill contains no zero byte, so the comparison below passes only if the plug-in wrote both
     the space and its terminator. */
  MakeRecord(record, 8, 8, NULL);
  HOST_CHECK(p->IP_GetValue(1, record) == 0 && strcmp((const char*)(record + 1), " ") == 0, "%s", where);
  HOST_CHECK(p->CI_GetFreeID() == 1, "%s", where);
}

/* Initialisation must succeed even when no driver is found, and the stub answers must stay the
   same before and after it. The library is closed again before the other copy is loaded. */
static void RunWithoutDriver(const char* root) {
  char path[4096];
  struct Plugin p;
  void* library;
  snprintf(path, sizeof path, "%s/without/Dunmar-Vantu-v1.so", root);
  library = Load(path, RTLD_NOW | RTLD_LOCAL);
  HOST_CHECK(library != NULL, "%s", path);
  if (library == NULL) return;
  HOST_CHECK(BindPlugin(library, &p), "all 62 names");
  CheckStubs(&p, "before DLLInitLibrary, no driver");
  HOST_CHECK(p.DLLInitLibrary(NULL) == 0, "init");
  CheckStubs(&p, "no driver");
  HOST_CHECK(dlclose(library) == 0, "dlclose");
}

static void RunWithDriver(const char* root, int global) {
  char folder[4096], path[4200], file[1024];
  struct Plugin p;
  struct Reference r;
  void *library, *driver, *directDriver = NULL;
  int32_t (*driverPosition)(float*, float*, float*);
  int32_t (*driverAngles)(float*, float*, float*);
  float level[21], phase[21], gain[21], before[21], delay = 0, value = 0, v3[3];
  int32_t record[16], valid[21], n = 0, a = 0, b = 0, h, h2, k;
  char* text = NULL;
  unsigned char vertices[80], edges[128];

  /* The folder keeps its trailing slash because file names are appended to it directly, and the
     results are compared as whole strings with the paths the plug-in lists. */
  snprintf(folder, sizeof folder, "%s/with/", root);
  snprintf(path, sizeof path, "%sreference.txt", folder);
  HOST_CHECK(ReadReference(path, &r), "%s", path);
  if (global) {
    /* The driver on its own first; the plug-in then puts its same-named exports into the global scope. */
    snprintf(path, sizeof path, "%sDunmar-Vantu-v1.aux", folder);
    directDriver = Load(path, RTLD_NOW | RTLD_LOCAL);
    HOST_CHECK(directDriver != NULL, "driver");
  }
  snprintf(path, sizeof path, "%sDunmar-Vantu-v1.so", folder);
  library = Load(path, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  HOST_CHECK(library != NULL, "%s", path);
  if (library == NULL) return;
  HOST_CHECK(BindPlugin(library, &p), "all 62 names");

  /* 2: the stubs until the library is initialised. */
  CheckStubs(&p, "before DLLInitLibrary");

  /* 3: library queries. */
  HOST_CHECK(p.DLLInitLibrary(NULL) == 0, "init");
  /* The stub answered 0 to the same call, so this value shows that initialisation switched over to
     the driver. */
  HOST_CHECK(p.DLLVersion() == 1000000, "%d", p.DLLVersion());
  HOST_CHECK(p.DLLClass() == 2, "class");
  HOST_CHECK(p.DLLGetCaps(1) == -1 && p.DLLGetCaps(2) == -1 && p.DLLGetCaps(3) == 1 && p.DLLGetCaps(4) == 0 &&
                 p.DLLGetCaps(5) == 1,
             "caps");
  HOST_CHECK(p.DLLGetComponents() == 1 && p.CI_GetComponents() == 1, "components");
  HOST_CHECK(p.DLLGetSymmetry(&n) == 0 && n == -1, "symmetry");
  HOST_CHECK(p.DLLGetValidBands(valid) == 0, "valid bands");
  for (k = 0; k < 21; ++k) HOST_CHECK(valid[k] == -1, "band %d", k);
  HOST_CHECK(p.DLLGetDataResolution(&text) == 0 && strcmp(text, "no info") == 0, "resolution");
  /* Flag 1 at 0 means that air absorption is applied; section 8 sets it to 1 to turn the
     absorption off and then back to 0. */
  HOST_CHECK(p.DLLGetFlag(1, &n) == 0 && n == 0, "flag");
  HOST_CHECK(p.DLLGetDirectivity(NULL) == -1 && p.DLLGetSensitivity(NULL) == -1 && p.DLLGetMaxPower(NULL) == -1 &&
                 p.DLLGetImpedance(NULL) == -1,
             "unsupported");
  if (global) {
    /* Each library answers with its own functions. */
    void (*driverName)(char*, int32_t);
    /* The driver's DLLGetName fills a buffer, while the plug-in's hands back a pointer. A name
       resolved to the wrong library would therefore receive the wrong kind of arguments, not
       merely give another answer. */
    int32_t (*driverVersion)(void);
    Bind(directDriver, "DLLGetName", &driverName, sizeof driverName);
    Bind(directDriver, "DLLVersion", &driverVersion, sizeof driverVersion);
    /* driverName returns nothing, so an empty string makes the comparison fail in a defined way if
       the buffer is not written. */
    file[0] = '\0';
    driverName(file, 100);
    HOST_CHECK(strcmp(file, "Vantu") == 0, "%s", file);
    HOST_CHECK(driverVersion() == 1000000, "driver version");
  }

  /* 4: a file pass: the driver, every balloon file in listing order, the driver again; then a new pass. */
  snprintf(path, sizeof path, "%sDunmar-Vantu-v1.aux", folder);
  /* The position in the list is kept inside the plug-in, so this has to be its first DLLGetFiles
     call. With four balloon files, calls 1 and 6 give the driver, calls 2 to 5 the files, and call
     7 starts a new pass with the driver again. */
  HOST_CHECK(p.DLLGetFiles(file) == 0 && strcmp(file, path) == 0, "%s", file);
  for (k = 0; k < r.fileCount; ++k) {
    char expected[4200];
    snprintf(expected, sizeof expected, "%s%s", folder, r.files[k]);
    HOST_CHECK(p.DLLGetFiles(file) == 0 && strcmp(file, expected) == 0, "%s, expected %s", file, expected);
  }
  HOST_CHECK(p.DLLGetFiles(file) == 0 && strcmp(file, path) == 0, "end of pass: %s", file);
  HOST_CHECK(p.DLLGetFiles(file) == 0 && strcmp(file, path) == 0, "rebuilt: %s", file);

  /* 5: room parameters. */
  HOST_CHECK(p.RP_GetNumber() == 4, "rp number");
  {
    /* The array order fixes the one-based parameter numbers used later: 1 is the speed of sound
       and 3 the temperature. The pressure default 1013 corresponds to the 101300 Pa passed to
       CheckLevels. */
    static const char* const labels[4] = {"Speed Of Sound", "Humidity", "Air Temperature", "Air Pressure"};
    static const float defaults[4] = {343, 60, 20, 1013};
    for (k = 1; k <= 4; ++k) {
      char label[64];
      HOST_CHECK(p.RP_GetID(k) == k && p.RP_GetType(k) == 8, "rp %d", k);
      HOST_CHECK(p.RP_GetLabel(k, label) == 0 && strcmp(label, labels[k - 1]) == 0, "rp %d", k);
      HOST_CHECK(p.RP_GetDefault(k, &value) == 0 && value == defaults[k - 1], "rp %d", k);
      /* Writes back the default just read, so the setter is exercised without moving the room away
         from the values section 8 expects. */
      HOST_CHECK(p.RP_SetValue(k, &value) == 0, "rp %d", k);
    }
    HOST_CHECK(p.RP_GetID(5) == -1 && p.RP_GetType(5) == -1 && p.RP_GetLabel(5, file) == -1 &&
                   p.RP_GetDefault(5, &value) == -1 && p.RP_SetValue(5, &value) == -1,
               "rp 5");
  }

  /* 6: a column with the pattern file. */
  h = p.CI_GetFreeID();
  HOST_CHECK(h >= 1, "handle %d", h);
  /* CI_MakeCurrent answers 1 for success and 0 for a handle it cannot use, unlike the setters,
     where 0 means success. */
  HOST_CHECK(p.CI_MakeCurrent(h) == 1, "current");
  HOST_CHECK(SelectFile(&p, "omni.vcb") == 0, "omni");
  /* A size of 0 asks how large the record must be. The second call then passes exactly the 4 words
     reported and must get the text. */
  MakeRecord(record, 16, 0, NULL);
  HOST_CHECK(p.IP_GetValue(1, record) == 0 && record[0] == 4, "needed size %d", record[0]);
  MakeRecord(record, 16, 4, NULL);
  HOST_CHECK(p.IP_GetValue(1, record) == 0 && strcmp((const char*)(record + 1), "omni.vcb") == 0, "value");
  HOST_CHECK(p.DLLGetName(&text) == 0 && strcmp(text, "Vantu - omni.vcb") == 0, "%s", text);

  /* 7: positions; the driver sees the host's axes turned. */
  snprintf(path, sizeof path, "%sDunmar-Vantu-v1.aux", folder);
  /* RTLD_NOLOAD gives a handle only if the library is already in memory, so without --global a
     result proves that the plug-in loaded it. It is the same instance, so its getters show what
     the plug-in passed on. The call adds a reference, which is closed at the end. */
  driver = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  HOST_CHECK(driver != NULL, "the plug-in loaded the driver");
  if (driver == NULL) return;
  Bind(driver, "CI_GetLspkPosition", &driverPosition, sizeof driverPosition);
  Bind(driver, "CI_GetLspkAngles", &driverAngles, sizeof driverAngles);
  {
    /* Three different numbers per vector make any swapped axis or sign visible. Position (1, 2, 3)
       must reach the driver as (-y, x, -z) = (-2, 1, -3), and angles (10, 20, 30) as (-30, 20,
       10). Only order and signs change, so exact comparison is valid. */
    const float origin[3] = {0, 0, 0}, pos[3] = {1, 2, 3}, ang[3] = {10, 20, 30};
    HOST_CHECK(p.CI_SetLspkPosition3fv((void*)pos) == 0 && p.CI_SetLspkAngles3fv((void*)ang) == 0, "set");
    HOST_CHECK(driverPosition(&v3[0], &v3[1], &v3[2]) == 1 && v3[0] == -2 && v3[1] == 1 && v3[2] == -3, "driver pos");
    HOST_CHECK(driverAngles(&v3[0], &v3[1], &v3[2]) == 1 && v3[0] == -30 && v3[1] == 20 && v3[2] == 10, "driver ang");
    HOST_CHECK(p.CI_GetCompPosition3fv(1, v3) == 0 && v3[0] == 1 && v3[1] == 2 && v3[2] == 3, "position back");
    HOST_CHECK(p.CI_GetCompAngles3fv(1, v3) == 0 && v3[0] == 10 && v3[1] == 20 && v3[2] == 30, "angles back");
    /* Back to the origin with no rotation, since the distance and level checks that follow count
       on it. */
    HOST_CHECK(p.CI_SetLspkPosition3fv((void*)origin) == 0 && p.CI_SetLspkAngles3fv((void*)origin) == 0, "origin");
    HOST_CHECK(p.CI_SetSeatAngles3fv((void*)origin) == 0, "seat angles");
  }
  /* This seat sets the ten metres used in the delay and air calculations below. */
  SetSeat(&p, 0, -10, 0);
  HOST_CHECK(fabsf(p.CI_GetDistance() - 10.0f) < 1e-5f && fabsf(p.CI_GetCompDistance(1) - 10.0f) < 1e-5f, "distance");

  /* 9 (omni): 0 dB directivity in every band. */
  for (k = 1; k <= 21; ++k) {
    HOST_CHECK(p.CI_GetCompDirectivity(1, k, &value) == 0 && fabsf(value) < 1e-4f, "omni band %d: %g", k, value);
  }

  /* 8: levels, phase and delay of the pattern on axis, with and without air. */
  HOST_CHECK(SelectFile(&p, "pattern.vcb") == 0, "pattern");
  HOST_CHECK(p.CI_GetCompFR(1, level, phase, &delay) == 0, "fr");
  /* Travel time in seconds: 10 m at 343 m/s is about 0.02915. */
  HOST_CHECK(fabs(delay - 10.0 / 343.0) < 1e-6, "delay %g", delay);
  CheckLevels(&p, &r, 20, 101300, 60, 0, 1, "defaults");
  /* Temperatures are limited to -100 to 100 degrees. The value is set to 150 and then -150, while
     the expected absorption is worked out for the limit. */
  value = 150;
  HOST_CHECK(p.RP_SetValue(3, &value) == 0, "t");
  CheckLevels(&p, &r, 100, 101300, 60, 0, 1, "150 degrees");
  value = -150;
  HOST_CHECK(p.RP_SetValue(3, &value) == 0, "t");
  CheckLevels(&p, &r, -100, 101300, 60, 0, 1, "-150 degrees");
  /* Later level checks assume 20 degrees, so the default has to be restored here. */
  value = 20;
  HOST_CHECK(p.RP_SetValue(3, &value) == 0, "t");
  value = 0;
  HOST_CHECK(p.RP_SetValue(1, &value) == 0, "c");
  HOST_CHECK(p.CI_GetCompFR(1, level, NULL, &delay) == 0 && fabs(delay - 0.1) < 1e-6, "speed 0 is 100 m/s: %g", delay);
  value = 343;
  HOST_CHECK(p.RP_SetValue(1, &value) == 0, "c");
  n = 1;
  HOST_CHECK(p.DLLSetFlag(1, &n) == 0 && p.DLLGetFlag(1, &a) == 0 && a == 1, "air off");
  CheckLevels(&p, &r, 20, 101300, 60, 0, 0, "air off");
  n = 0;
  HOST_CHECK(p.DLLSetFlag(1, &n) == 0, "air on");

  /* 9: sensitivity, the pattern's directivity, and the seat as it was. */
  HOST_CHECK(p.CI_GetCompFR(1, before, NULL, NULL) == 0, "before");
  for (k = 1; k <= 21; ++k) {
    HOST_CHECK(p.CI_GetCompSPL1m(1, k, &value) == 0 && isfinite(value), "spl1m band %d", k);
    HOST_CHECK(p.CI_GetCompDirectivity(1, k, &value) == 0 && fabs(value - r.patternDI) < 0.01, "pattern band %d: %g", k,
               value);
  }
  /* Compared bit for bit: the same inputs must give the same floats, so even a small shift of the
     seat left behind by the two queries above would show. */
  HOST_CHECK(p.CI_GetCompFR(1, level, NULL, NULL) == 0 && memcmp(level, before, sizeof level) == 0, "seat kept");

  /* 10: filters. */
  HOST_CHECK(p.IP_GetFilterDef(gain, phase) == 0 && gain[0] == 0 && phase[20] == 0, "def");
  HOST_CHECK(p.IP_GetFilterMin(gain, phase) == 0 && gain[0] == -60 && phase[20] == -180, "min");
  HOST_CHECK(p.IP_GetFilterMax(gain, phase) == 0 && gain[0] == 0 && phase[20] == 180, "max");
  /* Both values lie above the limits of 0 dB and 180 degrees. IP_SetFilter corrects the caller's
     arrays themselves, to 0 and 180, and the response then reports the phase in radians, hence pi. */
  for (k = 0; k < 21; ++k) gain[k] = 3.0f, phase[k] = 200.0f;
  HOST_CHECK(p.IP_SetFilter(gain, phase) == 0 && gain[3] == 0 && phase[3] == 180, "clamped in place");
  HOST_CHECK(p.CI_GetCompFR(1, level, phase, NULL) == 0 && fabs(phase[0] - 3.14159265) < 1e-6, "phase pi");
  /* The phase array was just overwritten with radians by CI_GetCompFR, so it is filled again
     before being passed as degrees. */
  for (k = 0; k < 21; ++k) gain[k] = -6.0f, phase[k] = 0.0f;
  HOST_CHECK(p.IP_SetFilter(gain, phase) == 0, "gain");
  CheckLevels(&p, &r, 20, 101300, 60, -6.0, 1, "-6 dB");
  /* Only the gain needs resetting; the phase is still zero from the step before. */
  for (k = 0; k < 21; ++k) gain[k] = 0.0f;
  HOST_CHECK(p.IP_SetFilter(gain, phase) == 0, "gain");

  /* 11: cabinet. */
  HOST_CHECK(p.CS_GetSymmetry(&a, &b) == 0 && a == 1 && b == 0, "symmetry");
  HOST_CHECK(p.CS_GetVertexNumber(&n) == 0 && n == 4 && p.CS_GetEdgeNumber(&n) == 0 && n == 8, "counts");
  /* A vertex takes 20 bytes: a 4-byte kind, three floats, and 4 bytes the plug-in must leave
     alone. Vertex 2 thus has its kind at byte 20, its coordinates at 24 and its tail at 36. The
     pattern makes a write to the tail visible. */
  memset(vertices, 0xab, sizeof vertices);
  HOST_CHECK(p.CS_GetVertexArray(vertices) == 0, "vertices");
  {
    float xyz[3];
    int32_t kind;
    memcpy(&kind, vertices + 20, 4);
    memcpy(xyz, vertices + 24, 12);
    HOST_CHECK(kind == 1 && fabsf(xyz[0] - 0.086f) < 1e-6f && xyz[1] == 0 && fabs(xyz[2] - r.height) < 1e-6,
               "vertex 2: %g %g %g", xyz[0], xyz[1], xyz[2]);
    HOST_CHECK(vertices[36] == 0xab && vertices[79] == 0xab, "vertex tails untouched");
  }
  memset(edges, 0xcd, sizeof edges);
  HOST_CHECK(p.CS_GetEdgeArray(edges) == 0, "edges");
  {
    int32_t e[3];
    /* Edges are 16 bytes apart with 12 bytes of data, so edge 8 starts at byte 112 and its
       untouched tail ends at byte 127. */
    memcpy(e, edges + 16 * 7, 12);
    HOST_CHECK(e[0] == 0 && e[1] == 4 && e[2] == -4 && edges[127] == 0xcd, "edge 8");
  }

  /* 12: error paths. */
  value = 42;
  HOST_CHECK(p.CI_GetCompSPL1m(2, 1, &value) == -1 && value == 42, "component 2");
  HOST_CHECK(p.CI_GetCompSPL1m(1, 0, &value) == -1 && p.CI_GetCompSPL1m(1, 22, &value) == -1 && value == 42, "bands");
  HOST_CHECK(p.CI_GetCompDirectivity(1, 0, &value) == -1 && p.CI_GetCompDirectivity(1, 22, &value) == -1 && value == 42,
             "bands");
  HOST_CHECK(p.CI_GetCompFR(2, level, NULL, NULL) == -1 && p.CI_GetCompPosition3fv(2, v3) == -1 &&
                 p.CI_GetCompAngles3fv(2, v3) == -1 && p.CI_GetCompDistance(2) == 0.0f,
             "component 2");
  MakeRecord(record, 16, 16, "omni.vcb");
  HOST_CHECK(p.IP_SetValue(2, record) == -1 && p.IP_GetValue(2, record) == -1 && p.IP_GetLabel(2, file) == -1, "i 2");
  HOST_CHECK(p.IP_GetID(2) == -1 && p.IP_GetType(2) == -1 && p.IP_GetDefault(2, NULL) == -1, "index 2");
  HOST_CHECK(p.IP_GetNumber() == 1 && p.IP_GetID(1) == 4 && p.IP_GetType(1) == 21 && p.IP_GetDefault(1, NULL) == 0,
             "index 1");
  /* The text is really in the buffer, but the size word announces a record of one word, which
     leaves no room for it. The refusal must come from that size. */
  MakeRecord(record, 16, 1, "omni.vcb");
  HOST_CHECK(p.IP_SetValue(1, record) == -1, "size 1");
  MakeRecord(record, 16, 2, NULL);
  /* The selection is still pattern.vcb, so the refused calls above must not have changed it. Both
     expected sizes equal the text's bytes with terminator divided by 4, rounded down, plus 2: 9
     bytes give 4 for omni.vcb, and 12 bytes give 5 here. */
  HOST_CHECK(p.IP_GetValue(1, record) == -1 && record[0] == 5 && record[1] == 0x5a5a5a5a,
             "too small for pattern.vcb: %d", record[0]);
  HOST_CHECK(p.CI_GetPulse(NULL, NULL, NULL) == 0 && p.CI_GetPulses(NULL, NULL) == 0, "pulses");

  /* A damaged balloon file on a fresh handle: neutral answers. */
  h2 = p.CI_GetFreeID();
  HOST_CHECK(p.CI_MakeCurrent(h2) == 1, "second handle");
  HOST_CHECK(SelectFile(&p, "damaged.vcb") == -1, "damaged");
  SetSeat(&p, 0, -10, 0);
  HOST_CHECK(p.CI_GetCompFR(1, level, NULL, NULL) == 0, "damaged fr");
  for (k = 0; k < 21; ++k) {
    /* Without a usable balloon the level is a fixed -100 dB, and the air loss is still taken off
       it. */
    const double expected = -100.0 - AirDBPerMetre(20, 101300, 60, Band(k)) * 10.0;
    HOST_CHECK(fabs(level[k] - expected) < 1e-3, "damaged band %d: %g", k + 1, level[k]);
  }
  HOST_CHECK(p.CS_GetVertexArray(vertices) == -1, "no cabinet");
  HOST_CHECK(p.CI_GetCompDirectivity(1, 5, &value) == 0 && isfinite(value), "damaged directivity");
  HOST_CHECK(p.IP_ShowDialog(NULL) == 0, "dialog");
  HOST_CHECK(p.DLLInstallFiles(NULL) == 0, "install nothing");

  /* The designer's own balloon file gives finite levels. */
  HOST_CHECK(SelectFile(&p, "designer.vcb") == 0, "designer");
  HOST_CHECK(p.CI_GetCompFR(1, level, NULL, NULL) == 0, "designer fr");
  /* The neutral answer lies at -100 dB or below, so a level above that shows that real balloon
     data was used. */
  for (k = 0; k < 21; ++k)
    HOST_CHECK(isfinite(level[k]) && level[k] > -100.0f, "designer band %d: %g", k + 1, level[k]);
  HOST_CHECK(p.CI_GetCompSPL1m(1, 11, &value) == 0 && isfinite(value), "designer at 1 m");
  HOST_CHECK(p.CS_GetVertexArray(vertices) == 0, "designer cabinet");

  /* 13: release and unload. */
  HOST_CHECK(p.CI_MakeCurrent(h) == 1, "back to the first");
  HOST_CHECK(p.CI_Release() == 0, "release");
  HOST_CHECK(p.CI_MakeCurrent(h) == 0, "released handle");
  /* Gives back the reference taken with RTLD_NOLOAD, which would otherwise keep the driver in
     memory after the plug-in is closed. */
  dlclose(driver);
  HOST_CHECK(dlclose(library) == 0, "dlclose");
  if (directDriver != NULL) dlclose(directDriver);
}

#undef HOST_EXPORTS

int main(int argc, char** argv) {
  /* The path must be absolute because the paths the plug-in lists are compared with ones built
     from it. Exit code 2 marks wrong usage, apart from 1 for failed checks. */
  if (argc < 2 || argv[1][0] != '/') {
    fprintf(stderr, "usage: odra_test_host <absolute fixture folder> [--global]\n");
    return 2;
  }
  RunWithoutDriver(argv[1]);
  RunWithDriver(argv[1], argc > 2 && strcmp(argv[2], "--global") == 0);
  if (failures != 0) fprintf(stderr, "odra_test_host: %d failed checks\n", failures);
  return failures == 0 ? 0 : 1;
}
