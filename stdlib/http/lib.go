// Package http is the HTTP server library of Velora programs: routes with
// method-and-path patterns, plain-text and JSON responses, an optional bearer
// token, and a static file server for the front end built next to the program.
package http

import (
	"crypto/subtle"
	"encoding/json"
	"io"
	"log"
	nethttp "net/http"
	"os"
	"path/filepath"
	"strconv"
	"strings"
	"time"
)

// maxBodyBytes bounds the request body read before a handler runs.
const maxBodyBytes = 1 << 20

// Request is what a route handler receives: the request and its body, read in
// full before the handler runs.
type Request struct {
	raw  *nethttp.Request
	body string
}

// Query returns the first value of the URL query parameter key, or "".
func (r Request) Query(key string) string { return r.raw.URL.Query().Get(key) }

// Param returns the value of the {key} wildcard of the matched route pattern.
func (r Request) Param(key string) string { return r.raw.PathValue(key) }

// Header returns the first value of the request header key, or "".
func (r Request) Header(key string) string { return r.raw.Header.Get(key) }

// Body returns the whole request body.
func (r Request) Body() string { return r.body }

// Response is what a route handler returns.
type Response struct {
	status      int
	contentType string
	body        []byte
}

// Text is a plain-text response.
func Text(code int, body string) Response {
	return Response{status: code, contentType: "text/plain; charset=utf-8", body: []byte(body)}
}

// JSON is a response holding the JSON encoding of value; a value that cannot be
// encoded gives a 500 plain-text response instead.
func JSON(code int, value any) Response {
	data, err := json.Marshal(value)
	if err != nil {
		return Text(500, "Erro ao serializar JSON")
	}
	return Response{status: code, contentType: "application/json; charset=utf-8", body: data}
}

// ServerHandle collects the routes of one server. Routes must all be registered
// before the server starts listening.
type ServerHandle struct {
	mux   *nethttp.ServeMux
	token string
}

// Server returns a server without routes and without a token.
func Server() *ServerHandle {
	return &ServerHandle{mux: nethttp.NewServeMux()}
}

// Bearer requires "Authorization: Bearer <token>" on every route of the server,
// including those registered before this call: the token is read per request.
func (s *ServerHandle) Bearer(token string) {
	if strings.TrimSpace(token) == "" {
		panic("token de autenticação vazio")
	}
	s.token = token
}

// Route registers handler for method and path, a pattern of Go's multiplexer
// (so path may hold {name} wildcards).
func (s *ServerHandle) Route(method, path string, handler func(Request) Response) {
	s.mux.HandleFunc(method+" "+path, s.serveRoute(handler))
}

// Get registers a GET route whose handler only produces the text of a 200 answer.
func (s *ServerHandle) Get(path string, handler func() string) {
	s.Route("GET", path, func(Request) Response { return Text(200, handler()) })
}

// Post registers a POST route.
func (s *ServerHandle) Post(path string, handler func(Request) Response) {
	s.Route("POST", path, handler)
}

// Put registers a PUT route.
func (s *ServerHandle) Put(path string, handler func(Request) Response) {
	s.Route("PUT", path, handler)
}

// Patch registers a PATCH route.
func (s *ServerHandle) Patch(path string, handler func(Request) Response) {
	s.Route("PATCH", path, handler)
}

// Delete registers a DELETE route.
func (s *ServerHandle) Delete(path string, handler func(Request) Response) {
	s.Route("DELETE", path, handler)
}

func (s *ServerHandle) serveRoute(handler func(Request) Response) nethttp.HandlerFunc {
	return func(w nethttp.ResponseWriter, r *nethttp.Request) {
		if s.token != "" && !bearerMatches(r.Header.Get("Authorization"), s.token) {
			w.Header().Set("WWW-Authenticate", "Bearer")
			nethttp.Error(w, "Não autorizado", nethttp.StatusUnauthorized)
			return
		}
		body, err := io.ReadAll(nethttp.MaxBytesReader(w, r.Body, maxBodyBytes))
		if err != nil {
			nethttp.Error(w, "Corpo inválido ou muito grande", nethttp.StatusRequestEntityTooLarge)
			return
		}
		response := handler(Request{raw: r, body: string(body)})
		// Informational codes would leave the exchange open, and codes past 599
		// are not HTTP statuses at all.
		if response.status < 200 || response.status > 599 {
			response = Text(500, "Status inválido")
		}
		w.Header().Set("Content-Type", response.contentType)
		w.Header().Set("X-Content-Type-Options", "nosniff")
		w.WriteHeader(response.status)
		_, _ = w.Write(response.body)
	}
}

// bearerMatches reads "<scheme> <token>", where the scheme name is matched
// without regard to case (as HTTP defines it) and spaces may separate the two;
// the token is compared in constant time so the answer time does not reveal how
// much of it a guess got right.
func bearerMatches(header, token string) bool {
	scheme, credentials, found := strings.Cut(header, " ")
	if !found || !strings.EqualFold(scheme, "Bearer") {
		return false
	}
	credentials = strings.TrimLeft(credentials, " ")
	return subtle.ConstantTimeCompare([]byte(credentials), []byte(token)) == 1
}

// Listen serves on all interfaces at port; it returns only by stopping the program.
func (s *ServerHandle) Listen(port int) {
	s.serve(":" + strconv.Itoa(port))
}

// ListenLocal serves on the loopback interface only.
func (s *ServerHandle) ListenLocal(port int) {
	s.serve("127.0.0.1:" + strconv.Itoa(port))
}

func (s *ServerHandle) serve(addr string) {
	server := s.newServer(addr)
	log.Printf("Velora HTTP: %s", addr)
	panic(server.ListenAndServe())
}

// newServer bounds every phase of a connection so slow or idle clients cannot
// hold it open.
func (s *ServerHandle) newServer(addr string) *nethttp.Server {
	return &nethttp.Server{
		Addr:              addr,
		Handler:           s.mux,
		ReadHeaderTimeout: 5 * time.Second,
		ReadTimeout:       15 * time.Second,
		WriteTimeout:      30 * time.Second,
		IdleTimeout:       60 * time.Second,
		MaxHeaderBytes:    1 << 20,
	}
}

// ServeWeb answers every GET path that no more specific route takes with the
// static files of the folder web beside the running program.
func (s *ServerHandle) ServeWeb() {
	exe, err := os.Executable()
	if err != nil {
		panic(err)
	}
	s.mux.Handle("GET /", webFiles(filepath.Join(filepath.Dir(exe), "web")))
}

// webFiles serves regular files below dir only: no API paths, no hidden files,
// no directory listings.
func webFiles(dir string) nethttp.Handler {
	root := nethttp.Dir(dir)
	files := nethttp.FileServer(root)
	return nethttp.HandlerFunc(func(w nethttp.ResponseWriter, r *nethttp.Request) {
		path := r.URL.Path
		if path == "/api" || strings.HasPrefix(path, "/api/") || hasHiddenSegment(path) {
			nethttp.NotFound(w, r)
			return
		}
		// The file server answers "/" with index.html, or with a listing when
		// there is none, so "/" must find index.html as a regular file.
		file := path
		if path == "/" {
			file = "/index.html"
		}
		if !isRegularFile(root, file) {
			nethttp.NotFound(w, r)
			return
		}
		w.Header().Set("X-Content-Type-Options", "nosniff")
		if strings.HasSuffix(path, ".wasm") {
			w.Header().Set("Content-Type", "application/wasm")
		}
		files.ServeHTTP(w, r)
	})
}

// hasHiddenSegment is true when a path segment starts with ".", which also
// covers "." and "..".
func hasHiddenSegment(path string) bool {
	for _, segment := range strings.Split(path, "/") {
		if strings.HasPrefix(segment, ".") {
			return true
		}
	}
	return false
}

// isRegularFile resolves name the way the file server will (http.Dir refuses
// names that could leave the folder), so the check and the answer agree.
func isRegularFile(root nethttp.Dir, name string) bool {
	f, err := root.Open(name)
	if err != nil {
		return false
	}
	defer f.Close()
	info, err := f.Stat()
	return err == nil && !info.IsDir()
}
