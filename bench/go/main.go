// Go's own front end timed beside velora's by process_bench, and the wrapper that
// times the `go` child of a velora build.
//
//	velorabench scan ROUNDS DIR   go/scanner over the .go files under DIR (testdata skipped)
//	velorabench parse ROUNDS DIR  go/parser over the same files
//
// Both read every file once, then print "bytes count seconds errors": the best
// in-process time of ROUNDS runs (count is tokens or files). A copy of this program
// named `go` runs $VELORABENCH_REAL_GO with its arguments and appends "seconds args"
// to $VELORABENCH_LOG, so that a velora build run with that copy first on PATH
// reports how long its `go` child took.
package main

import (
	"fmt"
	"go/parser"
	"go/scanner"
	"go/token"
	"io/fs"
	"os"
	"os/exec"
	"path/filepath"
	"strconv"
	"strings"
	"time"
)

type file struct {
	name string
	text []byte
}

func readTree(root string) ([]file, int) {
	var files []file
	total := 0
	err := filepath.WalkDir(root, func(path string, entry fs.DirEntry, err error) error {
		if err != nil {
			return err
		}
		if entry.IsDir() && entry.Name() == "testdata" {
			return filepath.SkipDir
		}
		if entry.IsDir() || !strings.HasSuffix(path, ".go") {
			return nil
		}
		text, err := os.ReadFile(path)
		if err != nil {
			return err
		}
		files = append(files, file{path, text})
		total += len(text)
		return nil
	})
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	return files, total
}

// Comments are kept as tokens, as gofmt and velora's lexer keep them.
func scanAll(files []file) (int, int) {
	fset := token.NewFileSet()
	tokens, errors := 0, 0
	for _, f := range files {
		var s scanner.Scanner
		s.Init(fset.AddFile(f.name, -1, len(f.text)), f.text, func(token.Position, string) { errors++ }, scanner.ScanComments)
		for {
			_, tok, _ := s.Scan()
			if tok == token.EOF {
				break
			}
			tokens++
		}
	}
	return tokens, errors
}

// The mode gofmt parses with.
func parseAll(files []file) (int, int) {
	fset := token.NewFileSet()
	errors := 0
	for _, f := range files {
		if _, err := parser.ParseFile(fset, f.name, f.text, parser.ParseComments|parser.SkipObjectResolution); err != nil {
			errors++
		}
	}
	return len(files), errors
}

func wrapGo() {
	start := time.Now()
	cmd := exec.Command(os.Getenv("VELORABENCH_REAL_GO"), os.Args[1:]...)
	cmd.Stdin, cmd.Stdout, cmd.Stderr = os.Stdin, os.Stdout, os.Stderr
	runErr := cmd.Run()
	elapsed := time.Since(start).Seconds()
	if log, err := os.OpenFile(os.Getenv("VELORABENCH_LOG"), os.O_APPEND|os.O_CREATE|os.O_WRONLY, 0o644); err == nil {
		fmt.Fprintf(log, "%.6f %s\n", elapsed, strings.Join(os.Args[1:], " "))
		log.Close()
	}
	if runErr != nil {
		if exit, ok := runErr.(*exec.ExitError); ok && exit.ExitCode() > 0 {
			os.Exit(exit.ExitCode())
		}
		fmt.Fprintln(os.Stderr, runErr)
		os.Exit(1)
	}
}

func main() {
	if filepath.Base(os.Args[0]) == "go" {
		wrapGo()
		return
	}
	if len(os.Args) != 4 || (os.Args[1] != "scan" && os.Args[1] != "parse") {
		fmt.Fprintln(os.Stderr, "usage: velorabench scan|parse ROUNDS DIR")
		os.Exit(2)
	}
	rounds, err := strconv.Atoi(os.Args[2])
	if err != nil || rounds < 1 {
		fmt.Fprintln(os.Stderr, "bad ROUNDS:", os.Args[2])
		os.Exit(2)
	}
	files, total := readTree(os.Args[3])
	work := scanAll
	if os.Args[1] == "parse" {
		work = parseAll
	}
	best := 1e30
	count, errors := 0, 0
	for i := 0; i < rounds; i++ {
		start := time.Now()
		count, errors = work(files)
		if s := time.Since(start).Seconds(); s < best {
			best = s
		}
	}
	fmt.Printf("%d %d %.6f %d\n", total, count, best, errors)
}
