#!/usr/bin/env node
// The news service on loopback for the NewsMaker client tests, served by the `soap` package from
// NewsService.wsdl. Usage: node server.js REPLIES.json RECORD_FOLDER
//
// REPLIES maps an operation to its reply: {"result": value} answers with that Result,
// {"fault": {"faultcode": "...", "faultstring": "..."}} throws that fault; a list answers the
// n-th call with its n-th entry (the last one repeats). An operation without a reply answers
// an empty Result. Request n (from 1) is recorded in RECORD_FOLDER as n.action (the path and the
// SOAPAction header on one line), n.body (the raw request body) and n.args (the arguments as
// the handler received them, as JSON in the order they arrived). Listens on 127.0.0.1 and a free
// port, which it writes to stdout as one line once it is ready.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const soap = require('soap');

const [repliesFile, recordFolder] = process.argv.slice(2);
const replies = JSON.parse(fs.readFileSync(repliesFile, 'utf8'));
const wsdl = fs.readFileSync(path.join(__dirname, 'NewsService.wsdl'), 'utf8');
const operations = [...wsdl.matchAll(/<portType[\s\S]*?<\/portType>/g)][0][0]
  .match(/<operation name="(\w+)"/g).map((tag) => tag.match(/"(\w+)"/)[1]);

let requestCount = 0;
const callCounts = {};

function record(n, extension, text) {
  fs.writeFileSync(path.join(recordFolder, `${n}.${extension}`), text);
}

function replyFor(operation) {
  callCounts[operation] = (callCounts[operation] || 0) + 1;
  const reply = replies[operation];
  if (Array.isArray(reply))
    return reply[Math.min(callCounts[operation], reply.length) - 1];
  return reply || { result: '' };
}

function handler(operation) {
  return (args, callback, headers, req) => {
    record(req.requestNumber, 'args', JSON.stringify(args || {}));
    const reply = replyFor(operation);
    if (reply.fault)
      throw { Fault: reply.fault };
    return { Result: reply.result };
  };
}

const port = {};
for (const operation of operations)
  port[operation] = handler(operation);
const service = { NewsService: { NewsServicePort: port } };

const server = http.createServer((req, res) => {
  res.statusCode = 404;
  res.end();
});
server.listen(0, '127.0.0.1', () => {
  const listener = soap.listen(server, { path: '/SOAP', services: service, xml: wsdl, envelopeKey: 'SOAP-ENV' });
  listener.log = (type, data, req) => {
    if (type !== 'received')
      return;
    req.requestNumber = ++requestCount;
    record(req.requestNumber, 'action', `${req.url} ${req.headers.soapaction || ''}\n`);
    record(req.requestNumber, 'body', data);
  };
  process.stdout.write(`${server.address().port}\n`);
});
