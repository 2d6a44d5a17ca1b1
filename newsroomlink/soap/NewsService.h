// The NewsMaker news service as gSOAP's soapcpp2 reads it: rpc style, SOAP encoding, every
// operation with its parameters in the service's order and a response whose one child is Result.
// The build makes the client binding NewsServiceBindingProxy from this file.

//gsoap ns2 schema namespace: urn:NewsLibrary-NewsService
//gsoap ns2 service name: NewsServiceBinding
//gsoap ns2 service namespace: urn:NewsLibrary-NewsService
//gsoap ns2 service location: http://localhost:8335/SOAP?service=NewsService
//gsoap ns2 service style: rpc
//gsoap ns2 service encoding: encoded

//gsoap ns2 service method-action: GetServerTime "urn:NewsLibrary-NewsService#GetServerTime"
//gsoap ns2 service method-action: getVersion "urn:NewsLibrary-NewsService#getVersion"
//gsoap ns2 service method-action: getStatus "urn:NewsLibrary-NewsService#getStatus"
//gsoap ns2 service method-action: Login "urn:NewsLibrary-NewsService#Login"
//gsoap ns2 service method-action: Logout "urn:NewsLibrary-NewsService#Logout"
//gsoap ns2 service method-action: getObjectTypes "urn:NewsLibrary-NewsService#getObjectTypes"
//gsoap ns2 service method-action: getObjectList "urn:NewsLibrary-NewsService#getObjectList"
//gsoap ns2 service method-action: getObject "urn:NewsLibrary-NewsService#getObject"
//gsoap ns2 service method-action: getDomainList "urn:NewsLibrary-NewsService#getDomainList"
//gsoap ns2 service method-action: setDomain "urn:NewsLibrary-NewsService#setDomain"
//gsoap ns2 service method-action: putObject "urn:NewsLibrary-NewsService#putObject"
//gsoap ns2 service method-action: getObjectProperties "urn:NewsLibrary-NewsService#getObjectProperties"
//gsoap ns2 service method-action: getSystemProperties "urn:NewsLibrary-NewsService#getSystemProperties"
//gsoap ns2 service method-action: setSystemProperties "urn:NewsLibrary-NewsService#setSystemProperties"
//gsoap ns2 service method-action: setEventMode "urn:NewsLibrary-NewsService#setEventMode"
//gsoap ns2 service method-action: getEventCount "urn:NewsLibrary-NewsService#getEventCount"
//gsoap ns2 service method-action: getEvents "urn:NewsLibrary-NewsService#getEvents"
//gsoap ns2 service method-action: executeAction "urn:NewsLibrary-NewsService#executeAction"
//gsoap ns2 service method-action: getRundownList "urn:NewsLibrary-NewsService#getRundownList"
//gsoap ns2 service method-action: getStoriesFromRundown "urn:NewsLibrary-NewsService#getStoriesFromRundown"
//gsoap ns2 service method-action: getItemsFromRundown "urn:NewsLibrary-NewsService#getItemsFromRundown"
//gsoap ns2 service method-action: getItemsFromStory "urn:NewsLibrary-NewsService#getItemsFromStory"
//gsoap ns2 service method-action: getStory "urn:NewsLibrary-NewsService#getStory"
//gsoap ns2 service method-action: putItemStatus "urn:NewsLibrary-NewsService#putItemStatus"

typedef time_t xsd__dateTime;

int ns2__GetServerTime(xsd__dateTime *Result);
int ns2__getVersion(char **Result);
int ns2__getStatus(int *Result);
int ns2__Login(char *User, char *Password, char *Description, char **Result);
int ns2__Logout(char *Handle, int *Result);
int ns2__getObjectTypes(char *Handle, char **Result);
int ns2__getObjectList(char *Handle, char *RootObjectID, char *TypeList, char *Parameters, char **Result);
int ns2__getObject(char *Handle, char *ObjectID, char *Parameters, char **Result);
int ns2__getDomainList(char *Handle, char **Result);
int ns2__setDomain(char *Handle, char *Domain, int *Result);
int ns2__putObject(char *Handle, char *ObjectID, char *Obj, int *Result);
int ns2__getObjectProperties(char *Handle, char *ObjectID, char **Result);
int ns2__getSystemProperties(char *Handle, char *Param, char **Result);
int ns2__setSystemProperties(char *Handle, char *Properties, int *Result);
int ns2__setEventMode(char *Handle, int Mode, int *Result);
int ns2__getEventCount(char *Handle, int *Result);
int ns2__getEvents(char *Handle, int Count, char **Result);
int ns2__executeAction(char *ID, char *Command, char *Action, char **Result);
int ns2__getRundownList(char *Handle, char **Result);
int ns2__getStoriesFromRundown(char *Handle, char *RundownID, char *Parameters, char **Result);
int ns2__getItemsFromRundown(char *Handle, char *RundownID, char *Parameters, char **Result);
int ns2__getItemsFromStory(char *Handle, char *StoryID, char *Parameters, char **Result);
int ns2__getStory(char *Handle, char *StoryID, char **Result);
int ns2__putItemStatus(char *Handle, char *StoryID, char *ItemID, char *Status, int *Result);
