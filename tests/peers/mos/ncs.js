#!/usr/bin/env node
// A newsroom computer (NCS) on loopback for the MOS link tests: @mos-connection/connector as an
// NCS with the ID "INCEPTION", non-strict, profiles 0 to 2. Usage: node ncs.js CONFIG.json RECORD_FOLDER
//
// CONFIG holds "ports" {lower, upper, query}: where the library listens (on every address), and
// "device" {id, host, lower, upper}: the MOS device it connects to. It answers roReqAll with three
// running orders (RO1 "Morning", RO2 without a slug, RO3 "Evening") and roReq for RO1 with one
// story of three items, the second one of another MOS device. Every message it receives is
// recorded in RECORD_FOLDER as n.msg (from 1), the text as it arrived. Once it listens it writes
// "ready" to stdout as one line. A line "connect" on stdin connects it to the device; once the
// device has answered its heartbeats on both ports, the file "connected" appears in
// RECORD_FOLDER. A line "machine info" asks the device for its machine information and writes
// the answer to "machine-info.json". The objects announced to it (mosObj) go to "objects.json",
// the last item status (roElementStat) to "item-status.json", as the library read them. What it sends and receives on its own connections to the
// device, its warnings and errors go to stderr.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { MosConnection, getMosTypes, IMOSObjectPathType } = require('@mos-connection/connector');

const [configFile, recordFolder] = process.argv.slice(2);
const config = JSON.parse(fs.readFileSync(configFile, 'utf8'));
const mosTypes = getMosTypes(false);
const text = (value) => mosTypes.mosString128.create(value);

let received = 0;
function record(message) {
  received += 1;
  fs.writeFileSync(path.join(recordFolder, `${received}.msg`), message);
}

// The library's values as plain JSON: its texts as strings.
function writeJson(name, value) {
  const plain = (key, v) => (v && v._mosString128 !== undefined ? v._mosString128 : v);
  fs.writeFileSync(path.join(recordFolder, name), JSON.stringify(value, plain));
}

function runningOrderBase(id, slug) {
  return { ID: text(id), Slug: text(slug) };
}

function item(id, slug, mosId, objectId, abstract, videoPath) {
  return {
    ID: text(id),
    Slug: text(slug),
    ObjectID: text(objectId),
    MOSID: mosId,
    mosAbstract: abstract,
    Paths: [{ Type: IMOSObjectPathType.PATH, Description: 'MPEG2 VIDEO', Target: videoPath }],
    EditorialDuration: 900,
  };
}

const runningOrders = {
  RO1: {
    ...runningOrderBase('RO1', 'Morning'),
    Stories: [
      {
        ID: text('S1'),
        Slug: text('Fire'),
        Items: [
          item('I1', 'Fire pictures', config.device.id, 'O1', 'Fire at the mill', '/media/fire.mpg'),
          item('I2', 'Weather map', 'OTHERDEVICE', 'O2', 'Weather', '/media/weather.mpg'),
          item('I3', 'Fire interview', config.device.id, 'O3', 'Chief interview', '/media/chief.mpg'),
        ],
      },
    ],
  },
};

async function main() {
  // The library writes its own ID as <mosID> and the other side's as <ncsID> on the connections
  // it opens itself, as a MOS device would; so that its messages to the device name the device as
  // the MOS and this NCS as "INCEPTION", the two IDs are given the other way round. Its
  // listeners find the device under either order.
  const connection = new MosConnection({
    mosID: config.device.id,
    acceptsConnections: true,
    isNCS: true,
    strict: false,
    profiles: { 0: true, 1: true, 2: true },
    ports: config.ports,
  });
  connection.on('rawMessage', (source, type, message) => {
    if (source === 'incoming' && type === 'recieved') record(message);
    else console.error(`${source} ${type}: ${message}`);
  });
  connection.on('error', (error) => console.error(`error: ${error}`));
  connection.on('warning', (warning) => console.error(`warning: ${warning}`));
  connection.onConnection((device) => {
    device.onRequestMachineInfo(async () => ({}));
    device.onROReqAll(async () => [
      runningOrderBase('RO1', 'Morning'),
      runningOrderBase('RO2', ''),
      runningOrderBase('RO3', 'Evening'),
    ]);
    device.onRequestRunningOrder(async (id) => runningOrders[mosTypes.mosString128.stringify(id)] ?? null);
    device.onMOSObjects(async (objects) => {
      writeJson('objects.json', objects);
      return { ID: objects[0].ID, Revision: 1, Status: 'ACK', Description: text('') };
    });
    device.onItemStatus(async (status) => {
      writeJson('item-status.json', status);
      return { ID: status.RunningOrderId, Status: text('OK'), Stories: [] };
    });
  });
  await connection.init();
  // Connecting waits for the test's word, so that the program listens by then.
  const lines = readline.createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    if (line === 'connect') connectToDevice(connection).catch((error) => console.error(error));
    else if (line === 'machine info') askMachineInfo(connection).catch((error) => console.error(error));
  });
  process.stdout.write('ready\n');
}

async function connectToDevice(connection) {
  const device = await connection.connect({
    primary: {
      id: 'INCEPTION',
      host: config.device.host,
      ports: { lower: config.device.lower, upper: config.device.upper, query: config.device.upper },
      dontUseQueryPort: true,
    },
  });
  device.onConnectionChange((status) => {
    if (status.PrimaryConnected) fs.writeFileSync(path.join(recordFolder, 'connected'), '');
  });
}

async function askMachineInfo(connection) {
  const [device] = connection.getDevices();
  const info = await device.requestMachineInfo();
  writeJson('machine-info.json', info);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
