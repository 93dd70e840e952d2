package fs

import (
	"os"
	"path/filepath"
	"runtime"
	"testing"
)

func TestWriteThenRead(t *testing.T) {
	dir := t.TempDir()
	path := filepath.Join(dir, "notes.txt")
	if got := Write(path, "a longer first text"); got != (Result{Ok: true}) {
		t.Fatalf("first Write = %+v", got)
	}
	// A second write truncates: nothing of the longer first text may remain.
	if got := Write(path, "olá\n"); got != (Result{Ok: true}) {
		t.Fatalf("second Write = %+v", got)
	}
	if got := Read(path); got != (Result{Ok: true, Value: "olá\n"}) {
		t.Fatalf("Read = %+v", got)
	}
}

func TestWriteCreatesOwnerOnlyFiles(t *testing.T) {
	if runtime.GOOS == "windows" {
		t.Skip("Windows keeps no permission bits")
	}
	path := filepath.Join(t.TempDir(), "private.txt")
	if got := Write(path, "x"); !got.Ok {
		t.Fatalf("Write = %+v", got)
	}
	info, err := os.Stat(path)
	if err != nil {
		t.Fatal(err)
	}
	if mode := info.Mode().Perm(); mode != 0o600 {
		t.Fatalf("mode %o, want 600", mode)
	}
}

func TestFailuresCarryTheSystemMessage(t *testing.T) {
	dir := t.TempDir()
	missing := filepath.Join(dir, "missing.txt")
	cases := []struct {
		name string
		got  Result
		want Result
	}{
		{"read missing", Read(missing), Result{Error: "open " + missing + ": no such file or directory"}},
		{"read directory", Read(dir), Result{Error: "read " + dir + ": is a directory"}},
		{"write into missing folder", Write(filepath.Join(missing, "x"), "v"),
			Result{Error: "open " + filepath.Join(missing, "x") + ": no such file or directory"}},
	}
	for _, c := range cases {
		if c.got != c.want {
			t.Errorf("%s: got %+v, want %+v", c.name, c.got, c.want)
		}
	}
}

func TestExists(t *testing.T) {
	dir := t.TempDir()
	file := filepath.Join(dir, "f")
	if err := os.WriteFile(file, nil, 0o644); err != nil {
		t.Fatal(err)
	}
	cases := []struct {
		path string
		want bool
	}{
		{file, true},
		{dir, true},
		{filepath.Join(dir, "missing"), false},
		{filepath.Join(file, "below-a-file"), false},
	}
	for _, c := range cases {
		if got := Exists(c.path); got != c.want {
			t.Errorf("Exists(%q) = %v, want %v", c.path, got, c.want)
		}
	}
}
