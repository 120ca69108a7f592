/* The guest's side of a console test: started by init as the session leader of tty1, it takes
 * commands from the serial port, one or more a line (separated by ";"), and answers each with one
 * line beginning "ok" or "error". It starts the player on tty1, stops, continues and signals it,
 * types into tty1, waits for the player, and reads back what the VGA shows: the DAC's first 16
 * registers and the CRTC's cursor. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/io.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static FILE* serial;
static int console = -1;
static pid_t player = -1;
static struct termios before;

static void reply(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void reply(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vfprintf(serial, format, arguments);
  va_end(arguments);
  fputc('\n', serial);
  fflush(serial);
}

static void sleep_seconds(double seconds) {
  struct timespec span = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
  while (nanosleep(&span, &span) != 0 && errno == EINTR) {
  }
}

/* The modes as `stty -g` writes them, the fields it writes. */
static void modes_text(const struct termios* m, char* out, size_t size) {
  int at = snprintf(out, size, "%x:%x:%x:%x", (unsigned)m->c_iflag, (unsigned)m->c_oflag,
                    (unsigned)m->c_cflag, (unsigned)m->c_lflag);
  for (int i = 0; i < NCCS && at < (int)size; ++i) {
    at += snprintf(out + at, size - (size_t)at, ":%x", m->c_cc[i]);
  }
}

static void start(char* arguments) {
  char* term = strtok(arguments, " ");
  char* argv[16] = {"/bin/dosintro"};
  int argc = 1;
  for (char* word; argc < 15 && (word = strtok(NULL, " ")) != NULL;) argv[argc++] = word;
  argv[argc] = NULL;
  tcgetattr(console, &before);
  player = fork();
  if (player == 0) {
    char variable[64];
    snprintf(variable, sizeof variable, "TERM=%s", term != NULL ? term : "linux");
    char* environment[] = {variable, "HOME=/", "PATH=/bin", NULL};
    execve(argv[0], argv, environment);
    _exit(127);
  }
  reply(player > 0 ? "ok %d" : "error fork %d", (int)player);
}

/* Whether the stopped player was in a write(2), as /proc/PID/syscall names it (1 on x86-64). */
static int stopped_in_a_write(void) {
  char path[64], text[64] = "";
  snprintf(path, sizeof path, "/proc/%d/syscall", (int)player);
  FILE* call = fopen(path, "r");
  if (call == NULL) return 0;
  const int got = fgets(text, sizeof text, call) != NULL;
  fclose(call);
  return got && strncmp(text, "1 ", 2) == 0;
}

/* Stopped by SIGSTOP between two writes, and known to be; then 0.1 s of the guest's clock, in
 * which the framebuffer's driver copies what was drawn to the screen the host dumps. */
static void hold(void) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int status = 0;
    kill(player, SIGSTOP);
    if (waitpid(player, &status, WUNTRACED) != player || !WIFSTOPPED(status)) {
      reply("error not stopped");
      return;
    }
    if (!stopped_in_a_write()) {
      sleep_seconds(0.1);
      reply("ok held");
      return;
    }
    kill(player, SIGCONT);
    sleep_seconds(0.003);
  }
  reply("error stopped in a write 100 times over");
}

static void end(void) {
  int status = 0;
  if (waitpid(player, &status, 0) != player) {
    reply("error no player");
    return;
  }
  struct termios after;
  tcgetattr(console, &after);
  char was[512], is[512];
  modes_text(&before, was, sizeof was);
  modes_text(&after, is, sizeof is);
  player = -1;
  if (WIFEXITED(status)) {
    reply("ok exited %d modes %s", WEXITSTATUS(status), strcmp(was, is) == 0 ? "kept" : is);
  } else {
    reply("ok killed %d modes %s", WTERMSIG(status), strcmp(was, is) == 0 ? "kept" : is);
  }
}

/* Bytes given in hex ("1b"), put into tty1's input as if typed there: at a moment of the guest's
 * clock, where a key through QEMU's monitor comes when the host gets to it. */
static void type(const char* hex) {
  for (; hex[0] != 0 && hex[1] != 0; hex += 2) {
    const char digits[3] = {hex[0], hex[1], 0};
    const char byte = (char)strtol(digits, NULL, 16);
    if (ioctl(console, TIOCSTI, &byte) != 0) {
      reply("error TIOCSTI %s", strerror(errno));
      return;
    }
  }
  reply("ok typed");
}

/* tty1 read raw, as the player reads it, until "read" gives what the keys sent. */
static void raw_input(void) {
  tcgetattr(console, &before);
  struct termios raw = before;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(console, TCSANOW, &raw);
  reply("ok raw");
}

/* What has come, once it ends with `last` (hex; keys from QEMU's monitor come when the host gets
 * to them) or 10 s of the guest's clock have gone by. */
static void read_input(const char* last) {
  char line[1024];
  const int start = snprintf(line, sizeof line, "ok read ");
  int at = start;
  const size_t lastLength = last != NULL ? strlen(last) : 0;
  for (int wait = 0; wait < 1000; ++wait) {
    unsigned char bytes[256];
    ssize_t count;
    while ((count = read(console, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < count && at < (int)sizeof line - 3; ++i) {
        at += snprintf(line + at, sizeof line - (size_t)at, "%02x", bytes[i]);
      }
    }
    if ((size_t)(at - start) >= lastLength &&
        strcmp(line + at - lastLength, last != NULL ? last : "") == 0) {
      break;
    }
    sleep_seconds(0.01);
  }
  tcsetattr(console, TCSANOW, &before);
  reply("%s", line);
}

/* The player's processor time so far, in clock ticks: in its own code and in the kernel's, where
 * the console draws what it writes. */
static void cpu(void) {
  char path[64], text[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)player);
  FILE* stat = fopen(path, "r");
  if (stat == NULL || fgets(text, sizeof text, stat) == NULL) {
    reply("error no %s", path);
    if (stat != NULL) fclose(stat);
    return;
  }
  fclose(stat);
  /* After the name in parentheses: state, then 10 fields, then utime and stime. */
  const char* at = strrchr(text, ')');
  unsigned long user = 0, system = 0;
  if (at == NULL ||
      sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
    reply("error bad %s", path);
    return;
  }
  reply("ok cpu %lu %lu %ld", user, system, sysconf(_SC_CLK_TCK));
}

/* The DAC read through its read index, 3C7h, and data port, 3C9h; the CRTC's cursor start
 * register (bit 5 hides the cursor) and its location, through 3D4h/3D5h. */
static void vga(void) {
  if (ioperm(0x3C7, 3, 1) != 0 || ioperm(0x3D4, 2, 1) != 0) {
    reply("error ioperm %s", strerror(errno));
    return;
  }
  char line[512];
  int at = snprintf(line, sizeof line, "ok dac");
  outb(0, 0x3C7);
  for (int k = 0; k < 16; ++k) {
    const int red = inb(0x3C9), green = inb(0x3C9), blue = inb(0x3C9);
    at += snprintf(line + at, sizeof line - (size_t)at, " %d,%d,%d", red, green, blue);
  }
  int crtc[4];
  const int registers[4] = {0x0A, 0x0B, 0x0E, 0x0F};
  for (int i = 0; i < 4; ++i) {
    outb((unsigned char)registers[i], 0x3D4);
    crtc[i] = inb(0x3D5);
  }
  reply("%s cursor %d,%d at %d", line, crtc[0], crtc[1], crtc[2] << 8 | crtc[3]);
}

/* One command; each answers with one line. */
static void run_command(char* line) {
  char* arguments = strchr(line, ' ');
  if (arguments != NULL) *arguments++ = 0;
  if (strcmp(line, "start") == 0) {
    start(arguments != NULL ? arguments : "");
  } else if (strcmp(line, "sleep") == 0 && arguments != NULL) {
    sleep_seconds(atof(arguments));
    reply("ok slept");
  } else if (strcmp(line, "hold") == 0) {
    hold();
  } else if (strcmp(line, "continue") == 0) {
    kill(player, SIGCONT);
    reply("ok continued");
  } else if (strcmp(line, "signal") == 0 && arguments != NULL) {
    kill(player, atoi(arguments));
    reply("ok signalled");
  } else if (strcmp(line, "wait") == 0) {
    end();
  } else if (strcmp(line, "type") == 0 && arguments != NULL) {
    type(arguments);
  } else if (strcmp(line, "raw") == 0) {
    raw_input();
  } else if (strcmp(line, "read") == 0) {
    read_input(arguments);
  } else if (strcmp(line, "cpu") == 0) {
    cpu();
  } else if (strcmp(line, "vga") == 0) {
    vga();
  } else {
    reply("error unknown command %s", line);
  }
}

/* Commands a line, separated by ";": run one after another on the guest's clock, with no wait
 * for the host between them, so that a moment like "start; sleep 0.2; hold" is the guest's alone.
 */
static void run_commands(char* text) {
  for (char* next = text; next != NULL;) {
    char* command = next;
    next = strchr(command, ';');
    if (next != NULL) *next++ = 0;
    while (*command == ' ') ++command;
    char* last = command + strlen(command);
    while (last > command && last[-1] == ' ') *--last = 0;
    if (*command != 0) run_command(command);
  }
}

int main(void) {
  setsid();
  console = open("/dev/tty1", O_RDWR); /* the session's controlling terminal, the player's too */
  const int port = open("/dev/ttyS0", O_RDWR | O_NOCTTY);
  if (console < 0 || port < 0) {
    fprintf(stderr, "console_session: no tty1 or ttyS0\n");
    return 1;
  }
  struct termios raw;
  tcgetattr(port, &raw);
  cfmakeraw(&raw);
  tcsetattr(port, TCSANOW, &raw);
  serial = fdopen(port, "r+");
  reply("ok ready");
  char text[1024];
  while (fgets(text, sizeof text, serial) != NULL) {
    text[strcspn(text, "\r\n")] = 0;
    run_commands(text);
  }
  return 0;
}
