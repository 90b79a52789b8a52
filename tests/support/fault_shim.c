/* The tests' own fault injector, preloaded into a real program: it counts
 * the program's file changes under one directory and, at the Nth, kills the
 * program or fails that one call, so that a test can prove a rewrite leaves
 * its files old or new at every step.
 *
 *   SPINAX_FAULT_DIR     host directory whose files count (required)
 *   SPINAX_FAULT_AT      the change to act on, 1-based; 0 or unset: count only
 *   SPINAX_FAULT_ACTION  kill (SIGKILL before the call), eio or enospc (the
 *                        call fails with that error, later ones go through)
 *   SPINAX_FAULT_LOG     file that gets one line per change: "N call path",
 *                        for a rename "N rename to from from", so that a
 *                        test can follow a new file to the name it takes
 *
 * File changes: creating or truncating opens, write and pwrite, ftruncate,
 * truncate, rename, unlink, mkdir, fsync and fdatasync. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long changes;

static ssize_t real_write(int fd, const void* buf, size_t n) {
  static ssize_t (*f)(int, const void*, size_t);
  if (!f) f = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  return f(fd, buf, n);
}

static int under_dir(const char* path) {
  const char* dir = getenv("SPINAX_FAULT_DIR");
  if (!dir || !*dir || !path) return 0;
  char full[PATH_MAX];
  if (path[0] != '/') {
    if (!getcwd(full, sizeof full)) return 0;
    size_t used = strlen(full);
    snprintf(full + used, sizeof full - used, "/%s", path);
  } else {
    snprintf(full, sizeof full, "%s", path);
  }
  size_t n = strlen(dir);
  while (n > 1 && dir[n - 1] == '/') --n;
  return strncmp(full, dir, n) == 0 && (full[n] == '/' || full[n] == '\0');
}

static int fd_under_dir(int fd) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return under_dir(path);
}

static void log_change(const char* call, const char* path, const char* from) {
  const char* log = getenv("SPINAX_FAULT_LOG");
  if (!log || !*log) return;
  static int (*real_open)(const char*, int, ...);
  if (!real_open) real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  const int fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[PATH_MAX + 64];
  const int len = from ? snprintf(line, sizeof line, "%ld %s %s from %s\n", changes, call, path ? path : "", from)
                       : snprintf(line, sizeof line, "%ld %s %s\n", changes, call, path ? path : "");
  if (len > 0) (void)real_write(fd, line, (size_t)len);
  close(fd);
}

/* One more change; returns the errno to fail it with, or 0. */
static int change_from(const char* call, const char* path, const char* from) {
  ++changes;
  log_change(call, path, from);
  const char* at = getenv("SPINAX_FAULT_AT");
  if (!at || atol(at) != changes) return 0;
  const char* action = getenv("SPINAX_FAULT_ACTION");
  if (!action || strcmp(action, "kill") == 0) raise(SIGKILL);
  if (strcmp(action, "enospc") == 0) return ENOSPC;
  return EIO;
}

static const char* fd_path(int fd, char* buf, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, buf, size - 1);
  buf[n > 0 ? n : 0] = '\0';
  return buf;
}

#define NEXT(type, name, args) \
  static type(*real) args;     \
  if (!real) real = (type(*) args)dlsym(RTLD_NEXT, name)

#define FAIL_IF_FROM(call, path, from)         \
  do {                                         \
    const int e = change_from(call, path, from); \
    if (e) {                                   \
      errno = e;                               \
      return -1;                               \
    }                                          \
  } while (0)
#define FAIL_IF(call, path) FAIL_IF_FROM(call, path, NULL)

static int changes_file(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

int open(const char* path, int flags, ...) {
  NEXT(int, "open", (const char*, int, ...));
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (changes_file(flags) && under_dir(path)) FAIL_IF("open", path);
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  NEXT(int, "open64", (const char*, int, ...));
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (changes_file(flags) && under_dir(path)) FAIL_IF("open", path);
  return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  NEXT(int, "openat", (int, const char*, int, ...));
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (changes_file(flags) && (dirfd == AT_FDCWD || path[0] == '/') && under_dir(path)) FAIL_IF("open", path);
  return real(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  NEXT(int, "creat", (const char*, mode_t));
  if (under_dir(path)) FAIL_IF("open", path);
  return real(path, mode);
}

ssize_t write(int fd, const void* buf, size_t n) {
  char path[PATH_MAX];
  if (fd > 2 && fd_under_dir(fd)) FAIL_IF("write", fd_path(fd, path, sizeof path));
  return real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  NEXT(ssize_t, "pwrite", (int, const void*, size_t, off_t));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("write", fd_path(fd, path, sizeof path));
  return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  NEXT(ssize_t, "pwrite64", (int, const void*, size_t, off_t));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("write", fd_path(fd, path, sizeof path));
  return real(fd, buf, n, at);
}

int ftruncate(int fd, off_t length) {
  NEXT(int, "ftruncate", (int, off_t));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("ftruncate", fd_path(fd, path, sizeof path));
  return real(fd, length);
}

int ftruncate64(int fd, off_t length) {
  NEXT(int, "ftruncate64", (int, off_t));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("ftruncate", fd_path(fd, path, sizeof path));
  return real(fd, length);
}

int truncate(const char* path, off_t length) {
  NEXT(int, "truncate", (const char*, off_t));
  if (under_dir(path)) FAIL_IF("truncate", path);
  return real(path, length);
}

int rename(const char* from, const char* to) {
  NEXT(int, "rename", (const char*, const char*));
  if (under_dir(from) || under_dir(to)) FAIL_IF_FROM("rename", to, from);
  return real(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  NEXT(int, "renameat", (int, const char*, int, const char*));
  if (under_dir(from) || under_dir(to)) FAIL_IF_FROM("rename", to, from);
  return real(from_dir, from, to_dir, to);
}

int unlink(const char* path) {
  NEXT(int, "unlink", (const char*));
  if (under_dir(path)) FAIL_IF("unlink", path);
  return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  NEXT(int, "unlinkat", (int, const char*, int));
  if ((dirfd == AT_FDCWD || path[0] == '/') && under_dir(path)) FAIL_IF("unlink", path);
  return real(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode) {
  NEXT(int, "mkdir", (const char*, mode_t));
  if (under_dir(path)) FAIL_IF("mkdir", path);
  return real(path, mode);
}

int fsync(int fd) {
  NEXT(int, "fsync", (int));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("fsync", fd_path(fd, path, sizeof path));
  return real(fd);
}

int fdatasync(int fd) {
  NEXT(int, "fdatasync", (int));
  char path[PATH_MAX];
  if (fd_under_dir(fd)) FAIL_IF("fsync", fd_path(fd, path, sizeof path));
  return real(fd);
}
